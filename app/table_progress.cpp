#include "table_progress.h"

#include <QProgressBar>

namespace talvesco {
namespace {

// Shorter work finishes before a bar would be worth reading.
constexpr qint64 kShowAfterMs = 500;

}  // namespace

void TTableProgress::Begin(const QString& what) {
  running_ = true;
  elapsed_.start();
  bar_.setFormat(what + " %p%");
  bar_.setValue(0);
}

void TTableProgress::End() {
  running_ = false;
  bar_.hide();
}

void TTableProgress::Report(int percent) {
  if (!running_ || elapsed_.elapsed() < kShowAfterMs) return;
  if (bar_.isHidden()) {
    bar_.show();
    bar_.raise();
  }
  bar_.setValue(percent);
  bar_.repaint();
}

}  // namespace talvesco
