// Two pieces of work at once: one on a helper thread, one on the caller's.
// Whatever either throws reaches the caller, after both have ended: the
// helper's exception travels back as a std::exception_ptr, and the helper is
// always joined first, so no thread outlives the call and none ends the
// process with an exception of its own. When no thread can be had, the
// helper's work runs on the caller's thread, after the caller's own.
#pragma once

#include <exception>
#include <system_error>
#include <thread>

namespace ruduv {

// Runs `there` on a helper thread and `here` on this one. When both throw,
// the caller's exception is the one raised.
template <class Here, class There>
void RunOnTwoThreads(Here&& here, There&& there) {
  std::exception_ptr helperError;
  std::thread helper;
  try {
    helper = std::thread([&there, &helperError] {
      try {
        there();
      } catch (...) {
        helperError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No second thread: `there` runs below, after `here`.
  }
  try {
    here();
  } catch (...) {
    if (helper.joinable()) helper.join();
    throw;
  }
  if (helper.joinable())
    helper.join();
  else
    there();
  if (helperError) std::rethrow_exception(helperError);
}

}  // namespace ruduv
