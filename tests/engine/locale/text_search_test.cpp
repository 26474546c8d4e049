#include "locale/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/test_support.h"

namespace ruduv {
namespace {

TEST(TextFinder, FindsAtTheStartOrAnywhereWithOrWithoutCase) {
  testing::ScopedLocale locale("it_IT");
  const struct {
    int id;
    std::string needle;
    std::string text;
    bool ignoreCase;
    bool prefix;
    bool anywhere;
  } cases[] = {
      {1, "rosso", "Rosso di Montalcino", true, true, true},
      {2, "rosso", "Rosso di Montalcino", false, false, false},
      {3, "ROSSO", "Etna Rosso", true, false, true},
      {4, "Rosso", "Etna Rosso", false, false, true},
      {5, "rosso", "Etna Ross", true, false, false},           // cut short at the end
      {6, "rosso", "rorossa rossO", true, false, true},        // a false start, then the match
      {7, "\xE0", "Citt\xC0 di Castello", true, false, true},  // a with grave, its capital
      {8, "\xE0", "Citt\xC0", false, false, false},
      {9, "", "Barolo", true, true, true},
      {10, "", "", false, true, true},
      {11, "a", "", true, false, false},  // an empty field never holds a text
      {12, "barolo riserva", "Barolo", true, false, false},
      {13, "\xDF",
       "Stra\xDF"
       "e",
       true, false, true},  // sharp s stays itself
      {14, "ss",
       "Stra\xDF"
       "e",
       true, false, false},
      {15, std::string("o\0b", 3), std::string("Do\0Bo", 5), true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const TTextFinder finder(c.needle, c.ignoreCase);
    EXPECT_EQ(finder.IsPrefixOf(c.text), c.prefix);
    EXPECT_EQ(finder.OccursIn(c.text), c.anywhere);
  }
}

TEST(TextFinder, AgreesWithUpperCasingBothTexts) {
  testing::ScopedLocale locale("it_IT");
  const TLocale& l = CurrentLocale();
  std::mt19937 random(5);
  const std::string alphabet = "aAb\xE0\xC0\xDF";
  const auto text = [&](size_t longest) {
    std::string t(std::uniform_int_distribution<size_t>(0, longest)(random), ' ');
    for (char& c : t) c = alphabet[std::uniform_int_distribution<size_t>(0, 5)(random)];
    return t;
  };
  // Short texts and needles meet often; long texts are searched in blocks, and
  // a long needle in a text not much longer is searched another way again.
  for (int k = 0; k < 20000; ++k) {
    const std::string needle = text(k % 10 == 0 ? 60 : 6);
    const std::string haystack = text(k % 3 == 0 ? 6 : 80);
    const bool ignoreCase = k % 2 == 0;
    SCOPED_TRACE(needle + " in " + haystack + (ignoreCase ? " ignoring case" : ""));
    const TTextFinder finder(needle, ignoreCase);
    const std::string n = ignoreCase ? l.UpperText(needle) : needle;
    const std::string h = ignoreCase ? l.UpperText(haystack) : haystack;
    ASSERT_EQ(finder.OccursIn(haystack), h.find(n) != std::string::npos);
    ASSERT_EQ(finder.IsPrefixOf(haystack), h.rfind(n, 0) == 0);
  }
}

}  // namespace
}  // namespace ruduv
