// TDeferredErrors: errors raised where no box may open, while Qt paints a view
// or asks its model for data. A modal box there would run an event loop
// inside the paint, and a fault that every cell meets would open one box per
// cell. So an error is kept, and handed to the application's handler
// (error_handler.h) by a queued call once the paint is over; the others raised
// meanwhile are dropped. An error whose text is the one shown last is not
// shown again (the next paint meets the same fault) until Forget, which the
// owner calls when its data change.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "error_handler.h"

class QObject;

namespace talvesco {

class TDeferredErrors {
 public:
  // The queued call runs while `owner` lives.
  explicit TDeferredErrors(QObject& owner) : owner_(owner) {}

  // Runs `work`; an error it raises is kept to be shown after the paint. True
  // when it ended without one.
  template <class Work>
  bool Guarded(Work&& work) noexcept {
    return GuardedBy([this](std::exception_ptr error) noexcept { Keep(std::move(error)); },
                     std::forward<Work>(work));
  }

  // The data changed: a fault met again is shown again.
  void Forget() { shown_.clear(); }

 private:
  void Keep(std::exception_ptr error) noexcept;
  void ShowKept();

  QObject& owner_;
  std::exception_ptr kept_;
  // The text of the error shown last.
  std::string shown_;
};

}  // namespace talvesco
