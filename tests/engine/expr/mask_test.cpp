// Wildcard masks: the compiled elements, matching, the limit of starred
// elements, and case by the locale.
#include "expr/mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using namespace std::string_literals;

// One element as '*' when starred, then '?' for any character, '$' for the
// terminal element, or the literal character.
std::string Describe(const TRuduvMask& mask) {
  std::string out;
  for (const TMaskElement& e : mask.Elements()) {
    if (e.star) out += '*';
    if (e.kind == mekAnyChar)
      out += '?';
    else
      out += e.character == 0 ? '$' : static_cast<char>(e.character);
  }
  return out;
}

TEST(Mask, CompiledElements) {
  testing::ScopedLocale locale("it_IT");
  const struct {
    const char* id;
    std::string mask;
    std::string elements;
  } cases[] = {
      {"mask-1.1", "", "$"},
      {"mask-1.2", "*", "*$"},
      {"mask-1.3", "*%*", "*$"},
      {"mask-1.4", "abc", "ABC$"},
      {"mask-1.5", "R%SS?", "R*SS?$"},
      {"mask-1.6", "*?a", "*A$"},  // the ? after a pending star is dropped
      {"mask-1.7", "a*?", "A*$"},
      {"mask-1.8", "a?*", "A?*$"},
      {"mask-1.9", "?*?_*?x", "?*X$"},
      {"mask-1.10", "\xE0*\xFF.", "\xC0*\x9F.$"},  // upper-cased by the locale
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + ": " + c.mask);
    EXPECT_EQ(Describe(TRuduvMask(c.mask)), c.elements);
  }
}

TEST(Mask, Matching) {
  testing::ScopedLocale locale("it_IT");
  const struct {
    const char* id;
    std::string mask;
    std::string text;
    bool matches;
  } cases[] = {
      {"match-1.1", "*", "", true},
      {"match-1.2", "*", "anything at all", true},
      {"match-1.3", "", "", true},
      {"match-1.4", "", "a", false},
      {"match-1.5", "a?", "a", false},
      {"match-1.6", "a?", "ab", true},
      {"match-1.7", "a?", "AB", true},
      {"match-1.8", "R%SSO", "rosso", true},
      {"match-1.9", "R%SSO", "Rosso", true},
      {"match-1.10", "R%SSO", "ROSSO", true},
      {"match-1.11", "R%SSO", "rossi", false},
      {"match-1.12", "r_sso", "rasso", true},
      {"match-1.13", "r_sso", "rsso", false},
      {"match-1.14", "*a", "banana", true},  // the first a fails at the end, a later one matches
      {"match-1.15", "*an*", "banana", true},
      {"match-1.16", "*x*", "banana", false},
      {"match-1.17", "*ana", "banana", true},
      {"match-1.18", "*an*an", "banana", false},
      {"match-1.19", "*an*na", "banana", true},
      {"match-1.20", "a*?", "a", true},
      {"match-1.21", "a?*", "a", false},
      {"match-1.22", "*?a", "a", true},  // compiled as *a
      {"match-1.23", "*%*", "", true},
      {"match-1.24", "*%*", "xyz", true},
      {"match-1.25", "abc", "abcd", false},
      {"match-1.26", "abc", "ab", false},
      {"match-1.27", "?", "", false},
      {"match-1.28", "__", "ab", true},
      {"match-1.29", "a*b*c", "aXbYc", true},
      {"match-1.30", "a*b*c", "aXcYb", false},
      {"match-1.31", "*ab*abc", "abababc", true},
      {"match-1.32", "*.d", "vini.d", true},
      {"match-1.33", "*", "\xE0\xFF", true},
      // A NUL inside the text is a character like any other, not its end.
      {"match-1.34", "a", "a\0b"s, false},
      {"match-1.35", "a*", "a\0b"s, true},
      {"match-1.36", "a?b", "a\0b"s, true},
      // Case by the locale's rules, for mask and text alike.
      {"match-2.1", "\xE0*", "\xC0 la carte", true},  // à* matches À la carte
      {"match-2.2", "\xC0*", "\xE0 la carte", true},
      {"match-2.3", "*perch\xC8", "Perch\xE8", true},
      {"match-2.4", "\xE0", "a", false},
      {"match-2.5", "\xFF?", "\x9F\xE8", true},  // ÿ and Ÿ
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + ": " + c.mask + " / " + c.text);
    EXPECT_EQ(TRuduvMask(c.mask).MatchMask(c.text), c.matches);
  }
}

// Retrying every earlier star as well as the latest would take a number of
// steps that grows with the tenth power of the text's length here.
TEST(Mask, ManyStarsOverALongTextStayLinear) {
  testing::ScopedLocale locale("it_IT");
  const TRuduvMask mask("*a*a*a*a*a*a*a*a*a*a*b");
  const std::string as(400, 'a');
  EXPECT_FALSE(mask.MatchMask(as));
  EXPECT_TRUE(mask.MatchMask(as + "b"));
  EXPECT_FALSE(mask.MatchMask(as + "ba"));
}

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

TEST(Mask, AtMostThirtyStarredElements) {
  testing::ScopedLocale locale("it_IT");
  const std::string thirty = Repeat("*a", 30);
  EXPECT_EQ(TRuduvMask(thirty).Elements().size(), 31u);
  EXPECT_TRUE(TRuduvMask(thirty).MatchMask(std::string(30, 'a')));
  EXPECT_EQ(TRuduvMask(Repeat("**%a", 30)).Elements().size(), 31u);  // a run of stars is one
  EXPECT_EQ(TRuduvMask(Repeat("*a", 29) + "*").Elements().size(), 30u);

  const struct {
    const char* id;
    std::string mask;
    int position;  // 1-based, of the character that made the 31st starred element
  } cases[] = {
      {"stars-1.1", thirty + "*b", 62},  // the letter after the 31st star
      {"stars-1.2", thirty + "**%b", 64},
      {"stars-1.3", thirty + "*", 62},  // the terminal: the length plus one
      {"stars-1.4", thirty + "*?", 63},
      {"stars-1.5", thirty + "x*", 63},
      {"stars-1.6", thirty + "*b*c*d", 62},  // the first fault is reported
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + ": " + c.mask);
    try {
      TRuduvMask mask(c.mask);
      ADD_FAILURE() << "no error raised";
    } catch (const EGeneralError& e) {
      EXPECT_EQ(e.what(),
                "'" + c.mask + "' is an invalid mask at (" + std::to_string(c.position) + ")");
    }
  }
}

}  // namespace
}  // namespace ruduv
