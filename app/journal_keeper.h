// TJournalKeeper: the window's side of the journals of unsaved changes
// (dataset/change_journal.h). While the catalogue is open for writing, every
// change of its table is journaled to the hidden ".vini.d.journal" beside it
// as it is made, and while its cellar is open so is every change of the
// lots (".cantina.d.journal", whether made through Table2 or through Table4,
// its clone: one store, one file, each change once) and of the tastings
// (".assaggi.d.journal"). An edit in progress is journaled, without posting
// it, one second after the last key typed in the window or one of its own
// windows, and its cancel too.
//
// At each open it first offers back, with one question, whatever journals an
// earlier window left (journal_recovery.h), opening the cellar when any of its
// tables left one. The cellar's journals hold what the cards' ties did to
// their records, so while they are made again the ties leave those tables
// alone; a catalogue's journal left alone (by a window before the cellar had
// journals) is made again with the ties following its cards as they did:
// renamed, deleted, taken back and restored.
//
// A save or a discard removes each journal (the engine's journal hears them);
// a close that leaves nothing unsaved, or loses it by the user's word, removes
// them too. A read-only window journals nothing. A journal that cannot be
// written is reported once, until it can again.
#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cellar.h"
#include "data/data_source.h"
#include "dataset/change_journal.h"
#include "dataset/journal_replay.h"
#include "dataset/ruduv_table.h"
#include "dataset_link.h"

namespace talvesco {

class TJournalKeeper : public QObject {
  Q_OBJECT
 public:
  // `openCellar` opens the cellar for writing when the folder has one: false
  // when it does not. `cardReplay` follows the cards' changes made again
  // where the table's events do not tell the ties of them.
  TJournalKeeper(QWidget& window, ruduv::TRuduvTable& table, ruduv::TDataSource& source,
                 TCellar& cellar, std::function<bool()> openCellar, ruduv::TReplayWatch cardReplay);
  ~TJournalKeeper() override;

  // The table has just been opened: when it is writable, offers back the
  // earlier journals, then journals every change.
  void Start();
  // The window lets the tables go with nothing unsaved, or with the user's
  // word that the unsaved changes go: so do the journals.
  void Finish();

  // While many cards are appended at once (an import), the catalogue's
  // journal goes to the disk at each Flush and at the batch's end rather
  // than after each card, whose wait on the disk would make a million cards
  // take many minutes; a crash loses what was appended since the last
  // flush. Nothing without a journal (a read-only catalogue). The keeper
  // must not start or finish meanwhile.
  class TCardBatch {
   public:
    explicit TCardBatch(TJournalKeeper& keeper);
    ~TCardBatch();
    TCardBatch(const TCardBatch&) = delete;
    TCardBatch& operator=(const TCardBatch&) = delete;
    void Flush();

   private:
    ruduv::TChangeJournal* journal_ = nullptr;
  };

 protected:
  // Keys typed in the window start the pause again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One table file's journal, and the datasets whose changes it holds.
  struct TJournaled {
    std::unique_ptr<ruduv::TChangeJournal> journal;
    std::vector<ruduv::TRuduvTable*> tables;
    // Hear each table leave edit or insert state.
    std::vector<std::unique_ptr<TDataSetLink>> editing;
  };

  // Journals `table`'s changes, heard through `source`.
  void Journal(ruduv::TRuduvTable& table, ruduv::TDataSource& source);
  void Hear(TJournaled& journaled, ruduv::TRuduvTable& table, ruduv::TDataSource& source);
  // The cellar's tables have opened, or its clone of the lots.
  void JournalCellar();
  void JournalAllLots();
  // Whether any cellar table has a journal left beside it.
  bool CellarJournalsLeft() const;
  void OfferLeftJournals();
  // A cellar table's replay tells the ties of the new records it deletes.
  ruduv::TReplayWatch CellarReplay(ruduv::TRuduvTable& table);
  void TypingPaused();
  void WriteFailed(const std::string& message);

  QWidget& window_;
  ruduv::TRuduvTable& table_;
  ruduv::TDataSource& source_;
  TCellar& cellar_;
  std::function<bool()> openCellar_;
  ruduv::TReplayWatch cardReplay_;
  QTimer typing_;
  // The catalogue's journal first, then the lots' and the tastings'.
  std::vector<std::unique_ptr<TJournaled>> journals_;
};

}  // namespace talvesco
