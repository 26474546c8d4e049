#include "lock_watch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "base/dialogs.h"
#include "dataset/ruduv_table.h"
#include "error_handler.h"
#include "main_window.h"
#include "text_convert.h"

namespace talvesco {
namespace {

constexpr int kPollMs = 2000;

}  // namespace

std::string ReopenQuestion() {
  return ToCp1252(
      QString::fromUtf8("Il catalogo non è più aperto per la modifica da altri.\n"
                        "Riaprirlo per la modifica? Sarà riletto dal disco."));
}

TLockWatch::TLockWatch(QWidget& window, std::string tablePath)
    : window_(window), tablePath_(std::move(tablePath)) {
  window.installEventFilter(this);
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &TLockWatch::Look);
  poll_.start();
}

bool TLockWatch::eventFilter(QObject* watched, QEvent* event) {
  // Asked once the activation is over, not in the middle of it.
  if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, &TLockWatch::Look);
  return QObject::eventFilter(watched, event);
}

void TLockWatch::Look() {
  if (asking_ || !window_.isActiveWindow() || QApplication::activeModalWidget() != nullptr) return;
  std::optional<ruduv::TFileLock> lock;
  try {
    lock.emplace(tablePath_);
  } catch (const ruduv::ETableLocked&) {
    declined_ = false;  // held again: a later release is worth an offer
    return;
  } catch (const std::exception&) {
    return;  // the lock cannot be made now: there is nothing to offer
  }
  if (declined_) return;
  asking_ = true;
  const bool reopen = ruduv::Dialogs().Confirm(ReopenQuestion());
  asking_ = false;
  lock.reset();
  if (!reopen) {
    declined_ = true;
    return;
  }
  poll_.stop();
  // The reopening replaces this watch.
  if (OnReopen) QTimer::singleShot(0, &window_, OnReopen);
}

// --- TMain's part -----------------------------------------------------------------

void TMain::WatchLock() {
  lockWatch_ = std::make_unique<TLockWatch>(*this, Table1.FilePath(Table1.TableName()));
  lockWatch_->OnReopen = [this] { Guarded([this] { ReopenForWriting(); }); };
}

void TMain::ReopenForWriting() {
  lockWatch_.reset();
  const int recNo = Table1.RecNo();
  Table1.Close();
  ShowReadOnly(false);
  OpenTable();
  // Where the user was, as near as the file read again allows.
  if (Table1.Active() && Table1.RecordCount() > 0)
    Table1.setRecNo(std::clamp(recNo, 1, Table1.RecordCount()));
}

}  // namespace talvesco
