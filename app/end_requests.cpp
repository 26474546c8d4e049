#include "end_requests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>

namespace talvesco {
namespace {

// The pipe's end that the handler writes; one TEndRequests at a time.
volatile sig_atomic_t gWriteEnd = -1;

void OnEndSignal(int signal) {
  const int savedErrno = errno;
  const char number = static_cast<char>(signal);
  // A full pipe already holds a request: this one may be dropped.
  [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &number, 1);
  errno = savedErrno;
}

// Dialogs open over the window are closed, each as Esc closes it, so that the
// window's close does not happen under a question still asked. A dialog
// that refuses to close stays.
void CloseDialogs() {
  QWidget* closed = nullptr;
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (modal == closed || !modal->close()) return;
    closed = modal;
  }
}

}  // namespace

TEndRequests::TEndRequests(QWidget& window) : window_(window) {
  connect(qApp, &QGuiApplication::commitDataRequest, this, &TEndRequests::CommitData);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (window_.isVisible()) CloseWindow();
  });
  // Without a pipe (no file descriptor left) the signals keep their
  // handlers: the program still runs, as it would have without this.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gWriteEnd = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TEndRequests::SignalArrived);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

TEndRequests::~TEndRequests() {
  if (notifier_ == nullptr) return;
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  gWriteEnd = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TEndRequests::SignalArrived() {
  char numbers[16];
  while (::read(pipe_[0], numbers, sizeof numbers) > 0) {
  }
  CloseWindow();
}

bool TEndRequests::CloseWindow() {
  CloseDialogs();
  return window_.close();
}

void TEndRequests::CommitData(QSessionManager& manager) {
  // The user kept the window (No to closing without saving): the session
  // does not end under it.
  if (!CloseWindow()) manager.cancel();
}

}  // namespace talvesco
