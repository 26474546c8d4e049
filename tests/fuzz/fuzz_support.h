// What the fuzz targets share: the check that ends a run as a finding, the
// test of an engine message against its pattern, and the two locales texts
// are tried in.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "locale/locale.h"

namespace ruduv::fuzz {

// Ends the run as a finding when `condition` fails, saying `what` when given.
inline void Check(bool condition, const char* what = nullptr) {
  if (condition) return;
  if (what != nullptr) std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

// True when `message` is `pattern` with its one %s filled by any text, the
// empty one included.
inline bool Fills(std::string_view message, std::string_view pattern) {
  const size_t hole = pattern.find("%s");
  const std::string_view head = pattern.substr(0, hole);
  const std::string_view tail = pattern.substr(hole + 2);
  return message.size() >= head.size() + tail.size() && message.starts_with(head) &&
         message.ends_with(tail);
}

// A locale with a decimal comma and one with a decimal dot, made at first use.
inline const std::array<std::shared_ptr<const TLocale>, 2>& CommaAndDotLocales() {
  static const std::array<std::shared_ptr<const TLocale>, 2> locales = {TLocale::Create("it_IT"),
                                                                        TLocale::Create("en_US")};
  return locales;
}

}  // namespace ruduv::fuzz
