#include "deferred_errors.h"

#include <QMetaObject>
#include <QObject>

#include "base/errors.h"
#include "error_handler.h"

namespace talvesco {

void TDeferredErrors::Keep(std::exception_ptr error) noexcept {
  if (kept_) return;  // one is already waiting
  try {
    std::rethrow_exception(error);
  } catch (const ruduv::EAbort&) {
    return;
  } catch (const std::exception& e) {
    if (e.what() == shown_) return;
  } catch (...) {
  }
  try {
    QMetaObject::invokeMethod(
        &owner_, [this] { ShowKept(); }, Qt::QueuedConnection);
    kept_ = std::move(error);
  } catch (...) {
    // Out of memory for the call: the error goes unshown rather than ending
    // the process in the middle of a paint.
  }
}

void TDeferredErrors::ShowKept() {
  const std::exception_ptr error = std::exchange(kept_, nullptr);
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    shown_ = e.what();
  } catch (...) {
  }
  HandleError(error);
}

}  // namespace talvesco
