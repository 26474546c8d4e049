/*
 * Makes JSON tokens from UTF-8 text and printed values. JsonString escapes quotes, backslashes and
 * control bytes and copies every other byte, so multibyte UTF-8 passes through unchanged.
 */
#include "json_text.h"

#include <cstdio>

namespace ruduv::tool {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
      out += buffer;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string JsonValue(const csv::PrintedValue& value) {
  switch (value.kind) {
    case csv::PrintedValue::kNull:
      return "null";
    case csv::PrintedValue::kNumber:
    case csv::PrintedValue::kBoolean:
      return value.text;
    case csv::PrintedValue::kText:
      return JsonString(value.text);
  }
  // This is reached only when kind holds a value that none of the cases names.
  return "null";
}

}  // namespace ruduv::tool
