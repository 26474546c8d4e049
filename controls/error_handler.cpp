/*
 * Errors reach the user through one process-wide handler, which SetErrorHandler replaces.
 * HandleError rethrows the pointer to sort it, and drops EAbort without a word. A std::exception
 * goes to the handler, or to a critical message box when no handler is set. Anything else is
 * wrapped as a runtime_error "Unknown error" first.
 */
#include "error_handler.h"

#include <QApplication>
#include <QMessageBox>
#include <stdexcept>

#include "base/errors.h"
#include "text_convert.h"

namespace talvesco {
namespace {

TErrorHandler& Handler() {
  static TErrorHandler handler;
  return handler;
}

}  // namespace

void SetErrorHandler(TErrorHandler handler) {
  Handler() = std::move(handler);
}

void ShowErrorBox(const std::exception& error) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                        ErrorText(error));
}

void HandleError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ruduv::EAbort&) {
  } catch (const std::exception& e) {
    if (Handler())
      Handler()(e);
    else
      ShowErrorBox(e);
  } catch (...) {
    const std::runtime_error unknown("Unknown error");
    if (Handler())
      Handler()(unknown);
    else
      ShowErrorBox(unknown);
  }
}

}  // namespace talvesco
