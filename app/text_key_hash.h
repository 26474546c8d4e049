// The hash of a text key that looks up a std::string key by a string_view
// without making a string of it (with std::equal_to<>).
#pragma once

#include <functional>
#include <string_view>

namespace talvesco {

struct TTextKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace talvesco
