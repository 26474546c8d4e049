// TEndRequests: the requests to end the program that come from outside it
// close the window as its close button does, which saves its changes, rather
// than ending the process with them: SIGTERM (a shutdown, `kill`), SIGINT
// (Ctrl+C in its terminal), SIGHUP (its terminal gone), and the end of the
// desktop session (the session manager's commitData, or the event loop
// ending with the window still open).
//
// A signal handler may do next to nothing, so it only writes the signal's
// number into a pipe (the self-pipe); the event loop hears the pipe through a
// QSocketNotifier and closes the window there. A dialog open at that moment
// is answered as Esc answers it first. The close may still be refused, as the
// close button's may (a failed save, and No to closing without saving).
#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSessionManager;
class QSocketNotifier;
class QWidget;

namespace talvesco {

class TEndRequests : public QObject {
  Q_OBJECT
 public:
  // One at a time: the signals' handlers are the process's.
  explicit TEndRequests(QWidget& window);
  // Gives the signals back their earlier handlers.
  ~TEndRequests() override;
  TEndRequests(const TEndRequests&) = delete;
  TEndRequests& operator=(const TEndRequests&) = delete;

  static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

 private:
  void SignalArrived();
  // Closes the dialogs open over the window, then the window; true when it
  // closed.
  bool CloseWindow();
  void CommitData(QSessionManager& manager);

  QWidget& window_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace talvesco
