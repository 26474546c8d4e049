// Progress of long reads and writes: a whole percentage, reported only when
// it changes.
#pragma once

#include <cstdint>

#include "store/record_store.h"

namespace ruduv {

// part * 100 / whole rounded to the nearest whole number, halves to the even
// neighbour; `whole` is greater than 0.
inline int RoundedPercent(int64_t part, int64_t whole) {
  const int64_t scaled = part * 100;
  int64_t percent = scaled / whole;
  const int64_t twiceRest = (scaled % whole) * 2;
  if (twiceRest > whole || (twiceRest == whole && percent % 2 != 0)) ++percent;
  return static_cast<int>(percent);
}

class TProgressReporter {
 public:
  explicit TProgressReporter(const TRuduvCursor::TProgressEvent& hook) : hook_(hook) {}

  void Report(int64_t part, int64_t whole) {
    if (!hook_) return;
    const int percent = RoundedPercent(part, whole);
    if (percent == last_) return;
    last_ = percent;
    hook_(percent);
  }

 private:
  const TRuduvCursor::TProgressEvent& hook_;
  int last_ = 0;  // the first report is compared against 0
};

}  // namespace ruduv
