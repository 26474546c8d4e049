// JSON as dump prints it: texts as string literals, values as tokens.
#pragma once

#include <string>
#include <string_view>

#include "value_text.h"

namespace ruduv::tool {

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(std::string_view utf8);
// The value as a JSON token.
std::string JsonValue(const csv::PrintedValue& value);

}  // namespace ruduv::tool
