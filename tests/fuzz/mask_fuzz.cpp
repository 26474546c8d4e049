// Compiles a mask and matches a text against it: the input is the mask, a line
// feed, and the text. The compiled matcher must agree with a slow recursive
// matcher that reads the mask text directly, and the mask error must come
// exactly when that reading finds a 31st starred element, at its position.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/messages.h"
#include "expr/mask.h"
#include "fuzz_support.h"
#include "locale/locale.h"

namespace {

using namespace ruduv;
using fuzz::Check;

bool IsStar(char c) {
  return c == '*' || c == '%';
}
bool IsOne(char c) {
  return c == '?' || c == '_';
}

// The 1-based position at which the mask has its 31st starred element, or 0.
// A starred element is a literal or the end of the mask reached while a star
// waits; a ? or _ met while a star waits is dropped.
size_t ThirtyFirstStar(std::string_view mask) {
  bool waiting = false;
  int starred = 0;
  for (size_t i = 0; i <= mask.size(); ++i) {
    if (i < mask.size() && IsStar(mask[i])) {
      waiting = true;
    } else if (i < mask.size() && IsOne(mask[i])) {
      // an element of its own when no star waits; never starred
    } else {
      if (waiting && ++starred == TRuduvMask::kMaxStarredElements + 1) return i + 1;
      waiting = false;
    }
  }
  return 0;
}

// Does text[t..] match mask[m..], with a star waiting or not? Memoised, since
// the plain recursion takes exponential time on masks with many stars.
class Reference {
 public:
  Reference(std::string_view mask, std::string_view text)
      : mask_(mask), text_(text), memo_((mask.size() + 1) * (text.size() + 1) * 2, kUnknown) {}

  bool Match(size_t m, size_t t, bool waiting) {
    uint8_t& slot = memo_[(m * (text_.size() + 1) + t) * 2 + waiting];
    if (slot == kUnknown) slot = Compute(m, t, waiting);
    return slot;
  }

 private:
  static constexpr uint8_t kUnknown = 2;

  bool Compute(size_t m, size_t t, bool waiting) {
    if (m == mask_.size()) return waiting || t == text_.size();
    const char c = mask_[m];
    if (IsStar(c)) return Match(m + 1, t, true);
    if (IsOne(c)) {
      if (waiting) return Match(m + 1, t, true);  // dropped
      return t < text_.size() && Match(m + 1, t + 1, false);
    }
    if (t == text_.size()) return false;
    if (Upper(text_[t]) == Upper(c) && Match(m + 1, t + 1, false)) return true;
    return waiting && Match(m, t + 1, true);  // let the star take one more character
  }

  static uint8_t Upper(char c) { return CurrentLocale().UpperChar(static_cast<uint8_t>(c)); }

  std::string_view mask_;
  std::string_view text_;
  std::vector<uint8_t> memo_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetCurrentLocale(TLocale::Create("it_IT"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keeps the reference's table small.
  if (size > 2048) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\n');
  const std::string_view mask = input.substr(0, split);
  const std::string_view text = split == std::string_view::npos ? "" : input.substr(split + 1);

  const size_t faultAt = ThirtyFirstStar(mask);
  try {
    const TRuduvMask compiled(mask);
    Check(faultAt == 0);
    Check(!compiled.Elements().empty() && compiled.Elements().back().character == 0);
    Check(compiled.MatchMask(text) == Reference(mask, text).Match(0, 0, false));
  } catch (const EGeneralError& e) {
    Check(faultAt != 0);
    // what() is a C string: a NUL in the mask ends the message there.
    const std::string message =
        Format(msg::kInvalidMask, {mask}, {static_cast<long long>(faultAt)});
    Check(std::string_view(e.what()) == message.substr(0, message.find('\0')));
  }
  return 0;
}
