/*
 * Computes CRC-16 one bit at a time; passing an earlier result as crc continues the CRC over
 * further bytes.
 */
#include "format/crc16.h"

namespace ruduv {

uint16_t Crc16(const uint8_t* data, size_t size, uint16_t crc) {
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

}  // namespace ruduv
