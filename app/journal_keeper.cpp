#include "journal_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <utility>

#include "base/dialogs.h"
#include "base/scope_exit.h"
#include "error_handler.h"
#include "journal_recovery.h"
#include "text_convert.h"

namespace talvesco {
namespace {

// How long after the last key an edit in progress is journaled, in ms.
constexpr int kTypingPause = 1000;

std::string TablePath(const ruduv::TRuduvTable& table) {
  return table.FilePath(table.TableName());
}

bool Editing(const ruduv::TRuduvTable& table) {
  return table.State() == ruduv::dsEdit || table.State() == ruduv::dsInsert;
}

}  // namespace

TJournalKeeper::TJournalKeeper(QWidget& window, ruduv::TRuduvTable& table,
                               ruduv::TDataSource& source, TCellar& cellar,
                               std::function<bool()> openCellar, ruduv::TReplayWatch cardReplay)
    : window_(window),
      table_(table),
      source_(source),
      cellar_(cellar),
      openCellar_(std::move(openCellar)),
      cardReplay_(std::move(cardReplay)) {
  typing_.setSingleShot(true);
  typing_.setInterval(kTypingPause);
  connect(&typing_, &QTimer::timeout, this, [this] { TypingPaused(); });
  cellar_.OnOpen = [this] { JournalCellar(); };
  cellar_.OnAllLotsOpen = [this] { JournalAllLots(); };
  qApp->installEventFilter(this);
}

TJournalKeeper::~TJournalKeeper() {
  qApp->removeEventFilter(this);
  cellar_.OnOpen = nullptr;
  cellar_.OnAllLotsOpen = nullptr;
  journals_.clear();
}

void TJournalKeeper::Start() {
  journals_.clear();
  typing_.stop();
  if (!table_.Active() || table_.ReadOnly()) return;
  Journal(table_, source_);
  // The cellar's journals are offered with the catalogue's: its tables open
  // now (and are journaled as they open).
  if (!cellar_.Active() && CellarJournalsLeft()) {
    try {
      openCellar_();
    } catch (...) {
      HandleError(std::current_exception());
    }
  }
  OfferLeftJournals();
}

void TJournalKeeper::Finish() {
  typing_.stop();
  for (const std::unique_ptr<TJournaled>& journaled : journals_) journaled->journal->Finish();
  journals_.clear();
}

TJournalKeeper::TCardBatch::TCardBatch(TJournalKeeper& keeper) {
  if (keeper.journals_.empty()) return;
  journal_ = keeper.journals_.front()->journal.get();
  journal_->BeginBatch();
}

TJournalKeeper::TCardBatch::~TCardBatch() {
  if (journal_ != nullptr) journal_->EndBatch();
}

void TJournalKeeper::TCardBatch::Flush() {
  if (journal_ == nullptr) return;
  journal_->EndBatch();
  journal_->BeginBatch();
}

void TJournalKeeper::Journal(ruduv::TRuduvTable& table, ruduv::TDataSource& source) {
  auto journaled = std::make_unique<TJournaled>();
  const std::string tablePath = TablePath(table);
  journaled->journal =
      std::make_unique<ruduv::TChangeJournal>(table, ruduv::JournalPathOf(tablePath), tablePath);
  journaled->journal->OnWriteFailure = [this](const std::string& message) { WriteFailed(message); };
  Hear(*journaled, table, source);
  journals_.push_back(std::move(journaled));
}

void TJournalKeeper::Hear(TJournaled& journaled, ruduv::TRuduvTable& table,
                          ruduv::TDataSource& source) {
  journaled.tables.push_back(&table);
  auto link = std::make_unique<TDataSetLink>();
  // A cancel ends the edit journaled in progress; a post has ended it already.
  link->OnEditingChange = [journal = journaled.journal.get(), heard = link.get()] {
    if (!heard->Editing()) journal->LogEditEnded();
  };
  link->setDataSource(&source);
  journaled.editing.push_back(std::move(link));
}

void TJournalKeeper::JournalCellar() {
  // Only beside the catalogue's own journal: never for a read-only window.
  if (journals_.empty()) return;
  journals_.resize(1);
  if (cellar_.Table2.ReadOnly()) return;
  Journal(cellar_.Table2, cellar_.DataSource2);
  Journal(cellar_.Table3, cellar_.DataSource3);
  JournalAllLots();
}

void TJournalKeeper::JournalAllLots() {
  if (journals_.size() < 3 || !cellar_.Table4.Active()) return;
  TJournaled& lots = *journals_[1];
  for (const ruduv::TRuduvTable* table : lots.tables)
    if (table == &cellar_.Table4) return;
  lots.journal->AlsoObserve(cellar_.Table4);
  Hear(lots, cellar_.Table4, cellar_.DataSource4);
}

bool TJournalKeeper::CellarJournalsLeft() const {
  for (const ruduv::TRuduvTable* table : {&cellar_.Table2, &cellar_.Table3})
    if (QFile::exists(QFile::decodeName(ruduv::JournalPathOf(TablePath(*table)).c_str())))
      return true;
  return false;
}

void TJournalKeeper::OfferLeftJournals() {
  std::vector<TLeftJournal> journals;
  for (const std::unique_ptr<TJournaled>& journaled : journals_) {
    ruduv::TRuduvTable& table = *journaled->tables.front();
    const bool catalogue = &table == &table_;
    journals.push_back({&table,
                        TablePath(table),
                        journaled->journal.get(),
                        catalogue,
                        catalogue ? cardReplay_ : CellarReplay(table),
                        {}});
  }
  const std::vector<TLeftJournal> left = ReadLeftJournals(std::move(journals));
  if (!AskToReplay(left)) return;
  // A cellar table's journal holds what the ties did to it: they leave it
  // alone meanwhile. It shows every record while it is made again (a change
  // reaches only a record shown), following the current card afterwards.
  std::vector<ruduv::TRuduvTable*> wholeTables;
  const ruduv::TScopeExit followCards([&] {
    for (ruduv::TRuduvTable* table : wholeTables) table->setMasterSource(&source_);
    cellar_.Ties.Resume();
  });
  for (const TLeftJournal& journal : left) {
    if (journal.catalogue) continue;
    cellar_.Ties.Suspend(*journal.table);
    journal.table->setMasterSource(nullptr);
    wholeTables.push_back(journal.table);
  }
  ReplayLeftJournals(left);
}

ruduv::TReplayWatch TJournalKeeper::CellarReplay(ruduv::TRuduvTable& table) {
  ruduv::TReplayWatch watch;
  watch.atRecord = [this, &table](const ruduv::TLoggedChange& change) {
    if (change.kind == ruduv::ckDelete) cellar_.Ties.ReplayedDeletion(table);
  };
  return watch;
}

bool TJournalKeeper::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (!journals_.empty() && (type == QEvent::KeyPress || type == QEvent::InputMethod)) {
    // The window's own windows (the cellar's) are typed in too.
    for (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr;
         widget = widget->parentWidget()) {
      if (widget == &window_) {
        typing_.start();
        break;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void TJournalKeeper::TypingPaused() {
  for (const std::unique_ptr<TJournaled>& journaled : journals_) {
    // A file's one edit in progress: the first of its datasets editing.
    for (ruduv::TRuduvTable* table : journaled->tables) {
      if (!Editing(*table)) continue;
      try {
        if (const auto editing = table->EditInProgress())
          journaled->journal->LogEditInProgress(*editing);
      } catch (const std::exception&) {
        // A value its field refuses: the post will say so; the last one journaled stands.
      }
      break;
    }
  }
}

void TJournalKeeper::WriteFailed(const std::string& message) {
  // Told from within the table's change: shown once the change is over.
  QTimer::singleShot(0, this, [text = QString::fromStdString(message)] {
    ruduv::Dialogs().Warning(ToCp1252(
        QString::fromUtf8("Impossibile scrivere il giornale delle modifiche non salvate (%1): "
                          "se il programma si fermasse ora, andrebbero perse. Salvare il "
                          "catalogo appena possibile.")
            .arg(text)));
  });
}

}  // namespace talvesco
