/*
 * Reads, asks about and replays the change journals a previous window left, one question for all
 * of them. The caller builds one TLeftJournal per table, ReadLeftJournals keeps only those with
 * changes to offer, AskToReplay asks once, and on yes ReplayLeftJournals makes their changes
 * again. These three must be called in that order, since each works on what the one before
 * returned. Every journal that is not replayed is set aside rather than deleted, and each problem
 * is reported in a warning box, converted to Cp1252 for the dialogs.
 */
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

// The cards, lots and tastings are named by their wine when their changes
// cannot be made.
constexpr const char* kLabelField = "VINO";

void Tell(const QString& text) {
  ruduv::Dialogs().Warning(ToCp1252(text));
}

// Gives the Italian reason for each kind of EJournalError, which is put after the journal's path
// in the message.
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
  // This is reached only for a value outside the listed kinds, and it gives an empty reason.
  return {};
}

// The table's file as the messages name it.
QString FileName(const TLeftJournal& left) {
  return QFileInfo(ShownPath(left.tablePath)).fileName();
}

// It adds up the changes of every journal and dates the question by the latest modification time
// among the journal files. For example, journals of 3 and 5 changes give "le 8 modifiche", with
// the later file's date and time.
QString Question(const std::vector<TLeftJournal>& left) {
  size_t changes = 0;
  QDateTime last;
  for (const TLeftJournal& journal : left) {
    changes += journal.recovery.changes.size();
    const QDateTime when = QFileInfo(ShownPath(journal.journal->Path())).lastModified();
    if (!last.isValid() || when > last) last = when;
  }
  QString question = QString::fromUtf8(
                         "Talvesco non è stato chiuso correttamente. Ripristinare le %1 "
                         "modifiche non salvate del %2?")
                         .arg(changes)
                         .arg(last.toString("dd/MM/yyyy HH:mm"));
  // Each journal may add a paragraph: one when its table file was saved after the journal was
  // written, and one when its last change is unreadable. The wording differs for the catalogue and
  // for a cellar file, and a cellar file is named.
  for (const TLeftJournal& journal : left) {
    const ruduv::TJournalRecovery& recovery = journal.recovery;
    if (recovery.otherVersion)
      question += journal.catalogue
                      ? QString::fromUtf8(
                            "\n\nIl file del catalogo è stato salvato da un altro programma "
                            "dopo queste modifiche: quelle delle schede che non ci sono più non "
                            "saranno ripristinate.")
                      : QString::fromUtf8(
                            "\n\nIl file %1 della cantina è stato salvato da un altro programma "
                            "dopo queste modifiche: quelle dei suoi record che non ci sono più "
                            "non saranno ripristinate.")
                            .arg(FileName(journal));
    if (recovery.unreadable > 0)
      question +=
          journal.catalogue
              ? QString::fromUtf8("\n\nL'ultima modifica (%1) non è leggibile e andrà persa.")
                    .arg(recovery.unreadable)
              : QString::fromUtf8("\n\nL'ultima modifica di %1 (%2) non è leggibile e andrà persa.")
                    .arg(FileName(journal))
                    .arg(recovery.unreadable);
  }
  return question;
}

// Sets the journal aside and says where, after `why`.
void SetAside(const std::string& path, const QString& why) {
  QString text = why;
  try {
    // When setting the journal aside fails, the message still goes out, and it says why the
    // journal could not be moved.
    const std::string aside = ruduv::SetJournalAside(path);
    text += QString::fromUtf8("\nIl giornale è stato messo da parte in %1.").arg(ShownPath(aside));
  } catch (const std::system_error& error) {
    text += QString::fromUtf8("\nImpossibile metterlo da parte: %1.").arg(SystemReason(error));
  }
  Tell(text);
}

}  // namespace

std::vector<TLeftJournal> ReadLeftJournals(std::vector<TLeftJournal> journals) {
  std::vector<TLeftJournal> left;
  for (TLeftJournal& journal : journals) {
    const std::string& path = journal.journal->Path();
    // A table with no journal file beside it is simply skipped.
    if (!QFileInfo::exists(ShownPath(path))) continue;
    const QString named =
        QString::fromUtf8("Il giornale delle modifiche non salvate %1").arg(ShownPath(path));
    try {
      journal.recovery = ruduv::ReadChangeJournal(path, *journal.table, journal.tablePath);
    } catch (const ruduv::EJournalError& error) {
      SetAside(path, named + " " + FaultText(error.Fault()) +
                         QString::fromUtf8(": non è stato applicato."));
      continue;
    } catch (const std::system_error& error) {
      Tell(QString::fromUtf8("Impossibile leggere il giornale delle modifiche non salvate %1: %2")
               .arg(ShownPath(path), SystemReason(error)));
      continue;
    }
    if (!journal.recovery.changes.empty()) {
      left.push_back(std::move(journal));
    } else if (journal.recovery.unreadable > 0) {
      // Nothing to bring back but what could not be read.
      SetAside(path, named + QString::fromUtf8(" contiene solo una modifica illeggibile."));
    } else {
      // A journal with no changes and nothing unreadable is set aside without any message.
      ruduv::SetJournalAside(path);
    }
  }
  return left;
}

bool AskToReplay(const std::vector<TLeftJournal>& left) {
  // With nothing to offer, no question is asked and nothing is replayed.
  if (left.empty()) return false;
  if (ruduv::Dialogs().ConfirmYesDefault(ToCp1252(Question(left)))) return true;
  // A "No" sets aside every offered journal, so the same question does not come back at the next
  // start.
  for (const TLeftJournal& journal : left) ruduv::SetJournalAside(journal.journal->Path());
  return false;
}

void ReplayLeftJournals(const std::vector<TLeftJournal>& left) {
  for (const TLeftJournal& journal : left) {
    ruduv::TRuduvTable& table = *journal.table;
    ruduv::TReplayOutcome outcome;
    {
      // The user said yes to every change, deletions included: none is asked
      // about again, and what was posted is posted again. What is made again
      // goes into a new journal, which takes the old one's name once whole.
      const auto beforeDelete = std::exchange(table.BeforeDelete, nullptr);
      // The table's BeforeDelete and BeforePost handlers are taken off for the replay. The scope
      // guard puts them back and ends the journal's batch even if ReplayJournal throws.
      const auto beforePost = std::exchange(table.BeforePost, nullptr);
      journal.journal->BeginBatch();
      const ruduv::TScopeExit restore([&] {
        journal.journal->EndBatch();
        table.BeforeDelete = beforeDelete;
        table.BeforePost = beforePost;
      });
      outcome = ruduv::ReplayJournal(journal.recovery, table, kLabelField, journal.watch);
    }
    // When not one change could be applied, the journal is set aside instead of being kept.
    if (outcome.applied == 0) ruduv::SetJournalAside(journal.journal->Path());
    if (outcome.missing.empty()) continue;
    QStringList records;
    // The records whose changes failed are listed by their VINO value, and a record with an empty
    // value is shown as "(senza nome)".
    for (const std::string& record : outcome.missing)
      records << (record.empty() ? QString::fromUtf8("(senza nome)") : ToQString(record));
    Tell(journal.catalogue
             ? QString::fromUtf8("Le modifiche di queste schede non sono state ripristinate, "
                                 "perché le schede non sono più nel catalogo o non le "
                                 "accettano:\n%1")
                   .arg(records.join("\n"))
             : QString::fromUtf8("Le modifiche di questi record di %1, per vino, non sono state "
                                 "ripristinate, perché non sono più nel file o non le "
                                 "accettano:\n%2")
                   .arg(FileName(journal), records.join("\n")));
  }
}

}  // namespace talvesco
