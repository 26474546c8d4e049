// No exception crosses Qt's event loop: every slot and event handler of a
// control runs its work through Guarded, which hands any error to the one
// application-wide handler. A silent abort (ruduv::EAbort) ends the work and
// reaches no one.
#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace talvesco {

using TErrorHandler = std::function<void(const std::exception& error)>;

// Installs the handler of every error a control catches; an empty one restores
// the default, a modal error box with the message, captioned with the
// application's name.
void SetErrorHandler(TErrorHandler handler);
// Hands `error` to the handler; a silent abort is dropped.
void HandleError(std::exception_ptr error);
// The default handler's box.
void ShowErrorBox(const std::exception& error);

// Runs `work`; an error it raises goes to `handle`, a noexcept function of
// the std::exception_ptr. True when it ended without one.
template <class Work, class Handle>
bool GuardedBy(Handle&& handle, Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
    return true;
  } catch (...) {
    std::forward<Handle>(handle)(std::current_exception());
    return false;
  }
}

// Runs `work`; an error it raises goes to the handler. True when it ended
// without one.
template <class Work>
bool Guarded(Work&& work) noexcept {
  return GuardedBy(HandleError, std::forward<Work>(work));
}

}  // namespace talvesco
