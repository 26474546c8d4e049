// The password check block of a protected table: 40 bytes, the 38 characters
// of a GUID's text enciphered with the table password, then the CRC-16 of the
// plain characters, low byte first, not enciphered. The GUID text is the key
// of the table's body.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/sapphire.h"

namespace ruduv {

inline constexpr int kCheckBlockSize = 40;
inline constexpr int kGuidTextSize = 38;

// Tries `candidate` on `block`: deciphers a copy of its first 38 bytes with the
// candidate as key; it fits when the CRC-16 over the 38 deciphered bytes and
// the two stored CRC bytes is 0, the first byte is "{" and the 38th "}". When
// it fits, `block` is replaced by its deciphered form and true returned.
bool TryPassword(TSapphire& cipher, uint8_t (&block)[kCheckBlockSize], std::string_view candidate);

// A new check block for `password`; `guidText` receives the body key.
void MakeCheckBlock(TSapphire& cipher, std::string_view password, uint8_t (&block)[kCheckBlockSize],
                    std::string& guidText);

}  // namespace ruduv
