// TTableProgress: the progress of opening or saving a table, shown in a bar
// once the work has taken half a second, fed by the table's OnCallback. The
// bar is repainted at once and no event is processed meanwhile, so that
// nothing (a timer, a click) can re-enter the engine in the middle of its
// work.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <utility>

class QProgressBar;

namespace talvesco {

class TTableProgress {
 public:
  // The bar is the caller's, hidden while no work runs.
  explicit TTableProgress(QProgressBar& bar) : bar_(bar) {}

  // Runs `work` (an open or a save), showing its progress as `what` and a
  // percentage when it takes long.
  template <class Work>
  void Run(const QString& what, Work&& work) {
    Begin(what);
    try {
      std::forward<Work>(work)();
    } catch (...) {
      End();
      throw;
    }
    End();
  }

  // The table's progress, 0..100.
  void Report(int percent);

 private:
  void Begin(const QString& what);
  void End();

  QProgressBar& bar_;
  QElapsedTimer elapsed_;
  bool running_ = false;
};

}  // namespace talvesco
