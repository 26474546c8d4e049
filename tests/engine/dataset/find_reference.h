// The find box's test worked out plainly, for the tests to compare with: both
// texts folded whole (accents, then the locale's upper-casing), then searched.
#pragma once

#include <string>
#include <string_view>

#include "data/find_test.h"
#include "locale/accent_fold.h"
#include "locale/locale.h"

namespace ruduv::testing {

inline bool PlainFinds(const TFindTest& test, std::string_view stored) {
  const auto fold = [&test](std::string_view text) {
    std::string accentFree;
    std::string folded(test.ignoreAccents ? FoldAccents(text, accentFree) : text);
    return test.ignoreCase ? CurrentLocale().UpperText(folded) : folded;
  };
  const std::string text = fold(stored);
  const std::string needle = fold(test.text);
  return test.anywhere ? text.find(needle) != std::string::npos : text.starts_with(needle);
}

}  // namespace ruduv::testing
