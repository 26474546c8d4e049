// The progress of a long CSV step (reading, checking, appending, writing),
// told as a percentage only when it changes, so that a caller's bar is not
// repainted a million times.
#pragma once

#include <cstddef>
#include <functional>

namespace ruduv::csv {

// A step's progress, 0..100.
using TCsvProgress = std::function<void(int percent)>;

// Tells `progress` of `done` of `total` whenever the percentage changes.
class TProgressSteps {
 public:
  TProgressSteps(const TCsvProgress& progress, size_t total) : progress_(progress), total_(total) {}
  void Report(size_t done) {
    if (!progress_ || total_ == 0) return;
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent == last_) return;
    last_ = percent;
    progress_(percent);
  }

 private:
  const TCsvProgress& progress_;
  size_t total_;
  int last_ = -1;
};

}  // namespace ruduv::csv
