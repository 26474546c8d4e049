// TLockWatch: a window that shows its catalogue read-only because another
// window has it watches the catalogue's lock, and once the lock is free (the
// other window closed, or its program ended) offers to reopen the catalogue
// for writing, re-reading the file.
//
// It looks when the window becomes active and every two seconds while it
// stays active: a window in the background asks when the user comes back to
// it, not behind their back. Looking takes the lock for a moment (taking it
// is the only way to know it is free), and keeps it while the question is
// asked, so that nobody takes it meanwhile. After a No the window is not
// asked again until another has held the lock and let it go.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

class QWidget;

namespace talvesco {

// The offer, in Windows-1252.
std::string ReopenQuestion();

class TLockWatch : public QObject {
  Q_OBJECT
 public:
  // Watches the lock of the table file at `tablePath` for `window`.
  TLockWatch(QWidget& window, std::string tablePath);

  using TNotifyEvent = std::function<void()>;
  // The user said Yes: runs once the window's events allow it.
  TNotifyEvent OnReopen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Look();

  QWidget& window_;
  std::string tablePath_;
  QTimer poll_;
  bool asking_ = false;
  bool declined_ = false;
};

}  // namespace talvesco
