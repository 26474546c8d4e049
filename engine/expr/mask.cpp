// Compiling and matching wildcard masks.
//
// Grammar, one mask character at a time; there is no escape character:
//   mask     := item*                the whole text must match
//   item     := star | one | literal
//   star     := '*' | '%'            any run of characters, the empty run included;
//                                    several in a row act as one
//   one      := '?' | '_'            exactly one character, but dropped while a star
//                                    waits for its element: *?a is *a, a*? is a*
//   literal  := any other character  that character; mask and text are upper-cased
//                                    one character at a time by the locale's rules
//
// Compiled form: an element for each literal and each ? or _ that is kept, in
// mask order, then a terminal element (a literal of character 0) that matches only the end
// of the text. An element's star flag says that any run of characters may come
// before it. Since a ? or _ after a pending star is dropped, a starred element
// is always a literal or the terminal element:
//
//   mask "R%SS?"   ->  R  *S  S  ?  (end)
//   mask "*an*"    ->  *A  N  *(end)
//   mask "*%*"     ->  *(end)
#include "expr/mask.h"

#include "base/errors.h"
#include "base/messages.h"
#include "locale/locale.h"

namespace ruduv {

TRuduvMask::TRuduvMask(std::string_view mask) {
  CompileMask(mask);
}

// Each starred element is counted; the 31st raises the mask error at the
// 1-based position of the character that produced it (the length plus one for
// the terminal element).
void TRuduvMask::CompileMask(std::string_view mask) {
  const TLocale& locale = CurrentLocale();
  elements_.clear();
  elements_.reserve(mask.size() + 1);
  bool pendingStar = false;
  int starred = 0;
  const auto append = [&](TMaskElementKind kind, uint8_t character, size_t position) {
    if (pendingStar && ++starred > kMaxStarredElements)
      throw EGeneralError(Format(msg::kInvalidMask, {mask}, {static_cast<long long>(position)}));
    elements_.push_back({pendingStar, kind, character});
    pendingStar = false;
  };
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (c == '*' || c == '%') {
      pendingStar = true;
    } else if (c == '?' || c == '_') {
      if (!pendingStar) append(mekAnyChar, 0, i + 1);
    } else {
      append(mekLiteral, locale.UpperChar(static_cast<uint8_t>(c)), i + 1);
    }
  }
  append(mekLiteral, 0, mask.size() + 1);
}

// The elements are walked along the text. A starred element moves forward to
// the next character equal to its own and leaves a retry point just after it.
// When a later element fails, the walk resumes from the retry point of the
// most recent starred element only: the elements before it were matched at
// their leftmost places, which leaves the most room to the rest, so moving
// them further on can never make a match that the most recent star misses.
// One retry point therefore gives the same answers as a stack of them, in time
// bounded by the text's length times the mask's, where retrying every earlier
// star grows with a power of the text's length on masks such as *a*a*a*a*b.
bool TRuduvMask::MatchMask(std::string_view text) const {
  const TLocale& locale = CurrentLocale();
  const auto upper = [&](size_t pos) { return locale.UpperChar(static_cast<uint8_t>(text[pos])); };
  const size_t terminal = elements_.size() - 1;
  const size_t size = text.size();

  size_t element = 0;
  size_t pos = 0;
  bool canRetry = false;
  size_t retryElement = 0;
  size_t retryPos = 0;
  for (;;) {
    const TMaskElement& e = elements_[element];
    bool matched;
    if (e.star) {
      if (element == terminal) return true;  // the run takes the rest of the text
      while (pos < size && upper(pos) != e.character) ++pos;
      // Without this character further on, no retry can find it either.
      if (pos == size) return false;
      canRetry = true;
      retryElement = element;
      retryPos = pos + 1;
      matched = true;
    } else if (element == terminal) {
      if (pos == size) return true;
      matched = false;
    } else {
      matched = pos < size && (e.kind == mekAnyChar || upper(pos) == e.character);
    }
    if (matched) {
      ++element;
      ++pos;
    } else if (canRetry) {
      element = retryElement;
      pos = retryPos;
    } else {
      return false;
    }
  }
}

}  // namespace ruduv
