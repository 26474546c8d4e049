#include "journal_recovery.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <system_error>
#include <utility>

#include "base/dialogs.h"
#include "base/scope_exit.h"
#include "dataset/journal_replay.h"
#include "failure_message.h"
#include "text_convert.h"

namespace talvesco {
namespace {

// The cards are named by this field when their changes cannot be made.
constexpr const char* kLabelField = "VINO";

void Tell(const QString& text) {
  ruduv::Dialogs().Warning(ToCp1252(text));
}

QString FaultText(ruduv::EJournalError::TFault fault) {
  using TFault = ruduv::EJournalError::TFault;
  switch (fault) {
    case TFault::NotAJournal:
      return QString::fromUtf8("non è un giornale di modifiche");
    case TFault::OtherVersion:
      return QString::fromUtf8("è stato scritto da un'altra versione di Talvesco");
    case TFault::Damaged:
      return QString::fromUtf8("è danneggiato");
    case TFault::WrongPassword:
      return QString::fromUtf8("è protetto da un'altra password");
    case TFault::OtherFields:
      return QString::fromUtf8("è di un catalogo con altri campi");
  }
  return {};
}

QString Question(const ruduv::TJournalRecovery& recovery, const std::string& path) {
  const QString when = QFileInfo(ShownPath(path)).lastModified().toString("dd/MM/yyyy HH:mm");
  QString question = QString::fromUtf8(
                         "Talvesco non è stato chiuso correttamente. Ripristinare le %1 "
                         "modifiche non salvate del %2?")
                         .arg(recovery.changes.size())
                         .arg(when);
  if (recovery.otherVersion)
    question += QString::fromUtf8(
        "\n\nIl file del catalogo è stato salvato da un altro programma dopo queste modifiche: "
        "quelle delle schede che non ci sono più non saranno ripristinate.");
  if (recovery.unreadable > 0)
    question += QString::fromUtf8("\n\nL'ultima modifica (%1) non è leggibile e andrà persa.")
                    .arg(recovery.unreadable);
  return question;
}

// Sets the journal aside and says where, after `why`.
void SetAside(const std::string& path, const QString& why) {
  QString text = why;
  try {
    const std::string aside = ruduv::SetJournalAside(path);
    text += QString::fromUtf8("\nIl giornale è stato messo da parte in %1.").arg(ShownPath(aside));
  } catch (const std::system_error& error) {
    text += QString::fromUtf8("\nImpossibile metterlo da parte: %1.").arg(SystemReason(error));
  }
  Tell(text);
}

}  // namespace

void OfferJournal(ruduv::TRuduvTable& table, const std::string& tablePath,
                  ruduv::TChangeJournal& journal) {
  const std::string& path = journal.Path();
  if (!QFileInfo::exists(ShownPath(path))) return;
  const QString named =
      QString::fromUtf8("Il giornale delle modifiche non salvate %1").arg(ShownPath(path));
  ruduv::TJournalRecovery recovery;
  try {
    recovery = ruduv::ReadChangeJournal(path, table, tablePath);
  } catch (const ruduv::EJournalError& error) {
    SetAside(path, named + " " + FaultText(error.Fault()) +
                       QString::fromUtf8(": non è stato applicato."));
    return;
  } catch (const std::system_error& error) {
    Tell(QString::fromUtf8("Impossibile leggere il giornale delle modifiche non salvate %1: %2")
             .arg(ShownPath(path), SystemReason(error)));
    return;
  }
  if (recovery.changes.empty()) {
    // Nothing to bring back but what could not be read.
    if (recovery.unreadable > 0)
      SetAside(path, named + QString::fromUtf8(" contiene solo una modifica illeggibile."));
    else
      ruduv::SetJournalAside(path);
    return;
  }
  if (!ruduv::Dialogs().ConfirmYesDefault(ToCp1252(Question(recovery, path)))) {
    ruduv::SetJournalAside(path);
    return;
  }
  ruduv::TReplayOutcome outcome;
  {
    // The user said yes to every change, deletions included: none is asked
    // about again. What is made again goes into a new journal, which takes the
    // old one's name once whole.
    const auto beforeDelete = std::exchange(table.BeforeDelete, nullptr);
    journal.BeginBatch();
    const ruduv::TScopeExit restore([&] {
      journal.EndBatch();
      table.BeforeDelete = beforeDelete;
    });
    outcome = ruduv::ReplayJournal(recovery, table, kLabelField);
  }
  if (outcome.applied == 0) ruduv::SetJournalAside(path);
  if (outcome.missing.empty()) return;
  QStringList cards;
  for (const std::string& card : outcome.missing)
    cards << (card.empty() ? QString::fromUtf8("(senza nome)") : ToQString(card));
  Tell(QString::fromUtf8("Le modifiche di queste schede non sono state ripristinate, perché le "
                         "schede non sono più nel catalogo o non le accettano:\n%1")
           .arg(cards.join("\n")));
}

}  // namespace talvesco
