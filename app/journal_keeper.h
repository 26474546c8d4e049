// TJournalKeeper: the window's side of the journal of unsaved changes
// (dataset/change_journal.h). While the window's table is open for writing,
// every change is journaled to the hidden ".vini.d.journal" beside it as it is
// made; an edit in progress is journaled, without posting it, one second
// after the last key typed in the window, and its cancel too. At each open it
// first offers back a journal that an earlier window left (journal_recovery.h).
// A save or a discard removes the journal (the engine's journal hears them);
// a close that leaves nothing unsaved, or loses it by the user's word, removes
// it too. A read-only window journals nothing. A journal that cannot be
// written is reported once, until it can again.
#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "data/data_source.h"
#include "dataset/change_journal.h"
#include "dataset/ruduv_table.h"
#include "dataset_link.h"

namespace talvesco {

class TJournalKeeper : public QObject {
  Q_OBJECT
 public:
  TJournalKeeper(QWidget& window, ruduv::TRuduvTable& table, ruduv::TDataSource& source);
  ~TJournalKeeper() override;

  // The table has just been opened: when it is writable, offers back an
  // earlier journal, then journals every change.
  void Start();
  // The window lets the table go with nothing unsaved, or with the user's
  // word that the unsaved changes go: so does the journal.
  void Finish();

 protected:
  // Keys typed in the window start the pause again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TypingPaused();
  void EditingEnded();
  void WriteFailed(const std::string& message);

  QWidget& window_;
  ruduv::TRuduvTable& table_;
  // Hears the table leave edit or insert state.
  TDataSetLink editing_;
  QTimer typing_;
  std::unique_ptr<ruduv::TChangeJournal> journal_;
};

}  // namespace talvesco
