/*
 * Makes and tests a password check block: 38 GUID characters enciphered with the password, plus a
 * CRC-16 of the plain text kept in the clear.
 */
#include "format/password_check.h"

#include <cstring>

#include "format/crc16.h"
#include "format/guid.h"

namespace ruduv {

bool TryPassword(TSapphire& cipher, uint8_t (&block)[kCheckBlockSize], std::string_view candidate) {
  // Works on a copy, so a wrong candidate leaves `block` untouched.
  uint8_t copy[kCheckBlockSize];
  std::memcpy(copy, block, sizeof copy);
  cipher.SetKey(candidate);
  cipher.Decipher(copy, kGuidTextSize);
  if (Crc16(copy, sizeof copy) != 0 || copy[0] != '{' || copy[kGuidTextSize - 1] != '}')
    return false;
  std::memcpy(block, copy, sizeof copy);
  return true;
}

void MakeCheckBlock(TSapphire& cipher, std::string_view password, uint8_t (&block)[kCheckBlockSize],
                    std::string& guidText) {
  guidText = NewGuidText();
  std::memcpy(block, guidText.data(), kGuidTextSize);
  // The CRC is taken before enciphering, so it covers the plain characters; only the first 38
  // bytes are then enciphered.
  const uint16_t crc = Crc16(block, kGuidTextSize);
  block[kGuidTextSize] = static_cast<uint8_t>(crc & 0xFF);
  block[kGuidTextSize + 1] = static_cast<uint8_t>(crc >> 8);
  cipher.SetKey(password);
  cipher.Encipher(block, kGuidTextSize);
}

}  // namespace ruduv
