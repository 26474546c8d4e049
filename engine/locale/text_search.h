// TTextFinder: looks for one text in many others, at their start or anywhere,
// with or without regard to case, as the find box does for every record while
// the user types. Ignoring case compares the locale's upper-case form of each
// Windows-1252 character (TLocale::UpperChar), exactly as upper-casing both
// texts with UpperText and comparing their bytes would, without making either
// copy: the needle is upper-cased once, and nothing is allocated per search.
// A search anywhere looks at sixteen places of the text at once for the
// needle's first and last characters in each of their spellings (SSE2), or
// where a character has too many spellings, skips ahead by the character under
// the needle's end (Horspool's rule).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "locale/locale.h"

namespace ruduv {

class TTextFinder {
 public:
  // The locale is read here only: a finder keeps the upper-casing it was made
  // with.
  TTextFinder(std::string_view needle, bool ignoreCase, const TLocale& locale = CurrentLocale());

  // True when `text` begins with the needle.
  bool IsPrefixOf(std::string_view text) const;
  // True when the needle occurs anywhere in `text`. The empty needle occurs in
  // every text.
  bool OccursIn(std::string_view text) const;

 private:
  // The needle's length of characters from `at` equal the needle's.
  bool MatchesAt(const uint8_t* at) const;
  bool OccursByHorspool(std::string_view text) const;
  bool OccursSixteenAtATime(std::string_view text) const;

  // The characters whose comparison form is one character's.
  static constexpr int kMaxSpellings = 4;
  struct TSpellings {
    uint8_t bytes[kMaxSpellings] = {};
    int count = 0;
  };
  // The buffer a text too short for a block of sixteen places is copied into.
  static constexpr size_t kShortText = 64;

  uint8_t fold_[256];   // each character's comparison form
  std::string needle_;  // in comparison form
  // By the comparison form of the text's character under the needle's last
  // one: how far the needle may move on.
  size_t skip_[256];
  TSpellings first_;   // of the needle's first character
  TSpellings last_;    // of its last
  bool wide_ = false;  // both have few enough spellings to be tested sixteen at a time
};

}  // namespace ruduv
