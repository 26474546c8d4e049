// Field name lists: names separated by ";", each trimmed of blanks. Fields are
// matched by name without regard to case, by the locale's upper-casing
// (TLocale::EqualUpperCased).
#pragma once

#include <string_view>
#include <vector>

namespace ruduv {

// The names of a list in order. A ";" at the very end ends the list; two in a
// row give an empty name, which matches no field.
std::vector<std::string_view> SplitFieldNames(std::string_view names);

}  // namespace ruduv
