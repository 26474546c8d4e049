// TScopeExit: runs its work when the scope ends, however it ends (an undo, a
// release). The work must not throw.
#pragma once

#include <utility>

namespace ruduv {

template <class Work>
class TScopeExit {
 public:
  explicit TScopeExit(Work work) : work_(std::move(work)) {}
  ~TScopeExit() { work_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  Work work_;
};

}  // namespace ruduv
