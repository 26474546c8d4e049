/*
 * Builds the Windows-1252 messages for a catalogue opened read-only and the question asked before
 * overwriting a file that changed on disk. It also holds TMain's opening path. That path first
 * tries a writable open; if the lock is held or cannot be taken, it falls back to a read-only
 * open, shows the message once, and watches the lock only when another holder has it.
 */
#include "write_access.h"

#include <QAction>
#include <QDateTime>

#include "base/dialogs.h"
#include "card_menu.h"
#include "journal_keeper.h"
#include "main_window.h"
#include "text_convert.h"

namespace talvesco {
namespace {

// "mario su cantina (processo 4711), dal 13/12/2026 09:41".
QString HolderText(const ruduv::TLockHolder& holder) {
  // A holder with no pid, no user and no host is named only as another program.
  if (holder.pid == 0 && holder.user.empty() && holder.host.empty()) return "un altro programma";
  QString text = holder.user.empty() ? QString("un utente") : QString::fromStdString(holder.user);
  if (!holder.host.empty()) text += " su " + QString::fromStdString(holder.host);
  text += QString(" (processo %1)").arg(holder.pid);
  const QDateTime since =
      QDateTime::fromString(QString::fromStdString(holder.since), "yyyy-MM-dd HH:mm:ss");
  // A start time in "yyyy-MM-dd HH:mm:ss" is rewritten as day/month/year. Any other non-empty text
  // is shown as it stands.
  if (since.isValid())
    text += ", dal " + since.toString("dd/MM/yyyy HH:mm");
  else if (!holder.since.empty())
    text += ", dal " + QString::fromStdString(holder.since);
  return text;
}

std::string ReadOnlyText(const QString& why) {
  return ToCp1252(why +
                  "\nQuesta finestra lo mostra in sola lettura: le modifiche non sono "
                  "possibili.");
}

}  // namespace

std::string ReadOnlyMessage(const ruduv::TLockHolder& holder) {
  return ReadOnlyText(
      QString::fromUtf8("Il catalogo è già aperto per la modifica da %1.").arg(HolderText(holder)));
}

std::string ReadOnlyMessage(const std::exception& lockError) {
  return ReadOnlyText(
      QString::fromUtf8("Il catalogo non può essere riservato per la modifica (%1).")
          .arg(ErrorText(lockError)));
}

std::string OverwriteQuestion() {
  return ToCp1252(QString::fromUtf8(
      "Il file del catalogo è stato modificato da un altro programma dopo l'apertura.\n"
      "Sovrascriverlo con le modifiche di questa finestra?"));
}

bool MayOverwrite(const ruduv::TRuduvTable& table) {
  // The confirmation is asked only when the file changed on disk.
  return !table.FileChangedOnDisk() || ruduv::Dialogs().Confirm(OverwriteQuestion());
}

// --- TMain's part -----------------------------------------------------------------

void TMain::OpenTable() {
  const auto open = [this] { progress_->Run("Apertura", [this] { Table1.Open(); }); };
  std::string message;
  bool locked = false;
  try {
    open();
    // The journal starts only after a writable open. The read-only path below never starts it.
    journal_->Start();
    return;
  } catch (const ruduv::ETableLocked& lockedError) {
    message = ReadOnlyMessage(lockedError.Holder());
    locked = true;
  } catch (const ruduv::ELockFileError& unlockable) {
    message = ReadOnlyMessage(unlockable);
  }
  // The table is set read-only before it is opened a second time. Any exception other than these
  // two lock errors leaves the method before this point.
  ShowReadOnly(true);
  open();
  ruduv::Dialogs().Warning(message);
  // Once the other window lets the catalogue go, this one may have it.
  if (locked) WatchLock();
}

void TMain::ShowReadOnly(bool readOnly) {
  // The controls follow the table's CanModify; the commands that change
  // cards follow here.
  Table1.setReadOnly(readOnly);
  setWindowTitle(readOnly ? kReadOnlyTitle : kTitle);
  for (QAction* action : {CardMenu->UndoCard, CardMenu->ShowDeleted, CardMenu->ImportCsv})
    action->setEnabled(!readOnly);
}

}  // namespace talvesco
