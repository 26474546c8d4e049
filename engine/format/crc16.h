// CRC-16 with the parameters of the password check block: reflected polynomial
// 0xA001, initial value 0xFFFF, no final XOR. The CRC of "123456789" is 0x4B37.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruduv {

uint16_t Crc16(const uint8_t* data, size_t size, uint16_t crc = 0xFFFF);

}  // namespace ruduv
