// The one crossing between the engine's texts and Qt's: the engine holds
// Windows-1252 bytes, the controls show QStrings. The conversion goes through
// the engine's own code page tables, not Latin-1, which would turn the euro
// sign and the typographic quotes of 0x80-0x9F into control characters.
#pragma once

#include <QString>
#include <exception>
#include <string>
#include <string_view>

namespace talvesco {

QString ToQString(std::string_view cp1252);
// False when `text` holds a character that Windows-1252 has no form for;
// `cp1252` is then unspecified.
bool FromQString(const QString& text, std::string& cp1252);
// The Windows-1252 form of a text known to have one (a caption, a field name
// typed by the program): characters without a form become "?".
std::string ToCp1252(const QString& text);

// The message of an error as the user reads it. The engine's messages are
// Windows-1252, but some carry a file path in the file system's UTF-8: a text
// that reads as UTF-8 is taken as such.
QString ErrorText(const std::exception& error);

}  // namespace talvesco
