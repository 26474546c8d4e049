/*
 * Splits ";" lists into trimmed views into the caller's text, which must outlive the returned
 * views.
 */
#include "data/field_names.h"

#include <algorithm>

namespace ruduv {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<std::string_view> SplitFieldNames(std::string_view names) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while (pos < names.size()) {
    // For "a; b ;" the views are "a" and "b"; any byte up to a space is trimmed, and an empty list
    // gives no names.
    const size_t end = std::min(names.find(';', pos), names.size());
    out.push_back(Trim(names.substr(pos, end - pos)));
    pos = end + 1;
  }
  return out;
}

}  // namespace ruduv
