#include "journal_keeper.h"

#include <QApplication>
#include <QEvent>

#include "base/dialogs.h"
#include "error_handler.h"
#include "journal_recovery.h"
#include "text_convert.h"

namespace talvesco {
namespace {

// How long after the last key an edit in progress is journaled, in ms.
constexpr int kTypingPause = 1000;

}  // namespace

TJournalKeeper::TJournalKeeper(QWidget& window, ruduv::TRuduvTable& table,
                               ruduv::TDataSource& source)
    : window_(window), table_(table) {
  editing_.OnEditingChange = [this] {
    if (!editing_.Editing()) EditingEnded();
  };
  editing_.setDataSource(&source);
  typing_.setSingleShot(true);
  typing_.setInterval(kTypingPause);
  connect(&typing_, &QTimer::timeout, this, [this] { TypingPaused(); });
  qApp->installEventFilter(this);
}

TJournalKeeper::~TJournalKeeper() {
  qApp->removeEventFilter(this);
  journal_.reset();
  editing_.setDataSource(nullptr);
}

void TJournalKeeper::Start() {
  journal_.reset();
  typing_.stop();
  if (!table_.Active() || table_.ReadOnly()) return;
  const std::string tablePath = table_.FilePath(table_.TableName());
  journal_ =
      std::make_unique<ruduv::TChangeJournal>(table_, ruduv::JournalPathOf(tablePath), tablePath);
  journal_->OnWriteFailure = [this](const std::string& message) { WriteFailed(message); };
  OfferJournal(table_, tablePath, *journal_);
}

void TJournalKeeper::Finish() {
  typing_.stop();
  if (journal_ == nullptr) return;
  journal_->Finish();
  journal_.reset();
}

bool TJournalKeeper::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (journal_ != nullptr && (type == QEvent::KeyPress || type == QEvent::InputMethod)) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && (widget == &window_ || window_.isAncestorOf(widget))) typing_.start();
  }
  return QObject::eventFilter(watched, event);
}

void TJournalKeeper::TypingPaused() {
  if (journal_ == nullptr) return;
  const ruduv::TDataSetState state = table_.State();
  if (state != ruduv::dsEdit && state != ruduv::dsInsert) return;
  try {
    if (const auto editing = table_.EditInProgress()) journal_->LogEditInProgress(*editing);
  } catch (const std::exception&) {
    // A value its field refuses: the post will say so; the last one journaled stands.
  }
}

void TJournalKeeper::EditingEnded() {
  // A cancel ends the edit journaled in progress; a post has ended it already.
  if (journal_ != nullptr) journal_->LogEditEnded();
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
