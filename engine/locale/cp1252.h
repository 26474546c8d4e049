// The engine's texts are bytes in the Windows-1252 code page, as table files
// hold them. These conversions carry them to and from Unicode. The five bytes
// that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same value, so that every byte round-trips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruduv {

char32_t Cp1252ToCodePoint(uint8_t byte);
// The code page byte of a code point; false when the code page has none.
bool CodePointToCp1252(char32_t codePoint, uint8_t& byte);

std::string Cp1252ToUtf8(std::string_view text);
// Converts UTF-8 to the code page. On failure returns false and sets
// `badOffset` to the byte offset of the first character that is not valid
// UTF-8 or has no code page form; `out` is then unspecified.
bool Utf8ToCp1252(std::string_view utf8, std::string& out, size_t* badOffset = nullptr);

}  // namespace ruduv
