/*
 * Checks the CRC-16 of a known nine-digit string, and that a block followed by its own CRC, low
 * byte first, gives a CRC of zero.
 */
#include "format/crc16.h"

#include <gtest/gtest.h>

#include <string>

namespace ruduv {
namespace {

TEST(Crc16, CheckValueOfTheNineDigits) {
  const std::string digits = "123456789";
  EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0x4B37);
}

TEST(Crc16, ABlockFollowedByItsCrcLowByteFirstSumsToZero) {
  std::string block = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
  const uint16_t crc = Crc16(reinterpret_cast<const uint8_t*>(block.data()), block.size());
  // The low byte goes first; in that order the appended pair must leave a CRC of zero.
  block += static_cast<char>(crc & 0xFF);
  block += static_cast<char>(crc >> 8);
  EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(block.data()), block.size()), 0);
}

}  // namespace
}  // namespace ruduv
