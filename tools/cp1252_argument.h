// Texts given to the tool in UTF-8 (arguments, environment variables, what is
// typed) as the engine keeps every text: Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>

namespace ruduv::tool {

// `utf8` in Windows-1252; UsageError naming `what` when a character has no
// form there (or the text is not UTF-8): it is refused, never changed.
std::string Cp1252Argument(std::string_view utf8, std::string_view what);

}  // namespace ruduv::tool
