/*
 * Converts text between the engine's Windows-1252 bytes and QStrings one character at a time
 * through the ruduv code page functions, and turns an exception's message into a QString.
 */
#include "text_convert.h"

#include <QList>
#include <QStringDecoder>

#include "locale/cp1252.h"

namespace talvesco {

QString ToQString(std::string_view cp1252) {
  QString text;
  text.reserve(static_cast<qsizetype>(cp1252.size()));
  // Each byte goes through uint8_t first, so a byte of 0x80 or above, which is negative as a char,
  // reaches the code page function as 0x80 to 0xFF.
  for (const char byte : cp1252) text.append(QChar(ruduv::Cp1252ToCodePoint(static_cast<uint8_t>(byte))));
  return text;
}

bool FromQString(const QString& text, std::string& cp1252) {
  cp1252.clear();
  cp1252.reserve(static_cast<size_t>(text.size()));
  for (const char32_t codePoint : text.toUcs4()) {
    uint8_t byte = 0;
    if (!ruduv::CodePointToCp1252(codePoint, byte)) return false;
    cp1252.push_back(static_cast<char>(byte));
  }
  return true;
}

std::string ToCp1252(const QString& text) {
  std::string cp1252;
  cp1252.reserve(static_cast<size_t>(text.size()));
  for (const char32_t codePoint : text.toUcs4()) {
    uint8_t byte = '?';
    ruduv::CodePointToCp1252(codePoint, byte);
    cp1252.push_back(static_cast<char>(byte));
  }
  return cp1252;
}

QString ErrorText(const std::exception& error) {
  const QByteArray bytes(error.what());
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8.decode(bytes);
  // A message that does not read as UTF-8, such as one holding a lone 0xE9 byte, is read byte by
  // byte as Windows-1252 instead.
  if (!utf8.hasError()) return decoded;
  return ToQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace talvesco
