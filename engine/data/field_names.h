// Field names and field name lists. A list holds names separated by ";", each
// trimmed of blanks; fields are matched by name without regard to case.
#pragma once

#include <string_view>
#include <vector>

namespace ruduv {

// The names of a list in order. A ";" at the very end ends the list; two in a
// row give an empty name, which matches no field.
std::vector<std::string_view> SplitFieldNames(std::string_view names);

// True when the names are equal after the current locale's upper-casing.
bool SameFieldName(std::string_view a, std::string_view b);

}  // namespace ruduv
