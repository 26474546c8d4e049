// CRC-32C (Castagnoli): reflected polynomial 0x82F63B78, initial value and
// final XOR 0xFFFFFFFF. The CRC-32C of "123456789" is 0xE3069283. A CRC
// carried over pieces: Crc32c(b, nb, Crc32c(a, na)) is the CRC of a then b.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruduv {

uint32_t Crc32c(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace ruduv
