/*
 * Wraps the CSV export and import of ruduv tables in a file dialog, progress reporting and error
 * translation. Each command checks that the table is open, asks for a path, returns quietly on
 * cancel and lets the window repaint. It then runs the work under TTableProgress. Library and
 * system failures are rethrown as runtime_error refusals with Italian messages naming the path; an
 * export's system error becomes a Failure instead. The import reads and checks the whole file in
 * one progress run before it appends any row in a second.
 */
#include "csv_commands.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "csv_import.h"
#include "csv_problem_text.h"
#include "failure_message.h"
#include "file_choice.h"
#include "table_csv.h"
#include "table_progress.h"

namespace talvesco {
namespace {

const QString kCsvFilter = QString::fromUtf8("File CSV (*.csv);;Tutti i file (*)");

// The message becomes the exception's what() text, in UTF-8.
std::runtime_error Refusal(const QString& text) {
  return std::runtime_error(text.toStdString());
}

void CheckOpen(const ruduv::TRuduvTable& table) {
  if (!table.Active()) throw Refusal(QString::fromUtf8("Il catalogo non è aperto."));
}

QString Shown(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// The work that follows processes no events, so the window is given a moment
// first to paint itself again where the file dialog stood (the windowing
// system asks for that a little after the dialog is gone). The user's input
// waits.
void RepaintAfterDialog() {
  QElapsedTimer waited;
  waited.start();
  // Runs at least once, then repeats 10 ms slices of event processing until 50 ms have passed,
  // about five slices in all.
  do {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  } while (waited.elapsed() < 50);
}

// What a path names when it is not a regular file.
QString KindText(ruduv::ENotRegularFile::TKind kind) {
  using TKind = ruduv::ENotRegularFile::TKind;
  switch (kind) {
    case TKind::Directory:
      return QString::fromUtf8("una cartella");
    case TKind::Fifo:
      return QString::fromUtf8("una FIFO (pipe con nome)");
    case TKind::CharacterDevice:
      return QString::fromUtf8("un dispositivo a caratteri");
    case TKind::BlockDevice:
      return QString::fromUtf8("un dispositivo a blocchi");
    case TKind::Socket:
      return QString::fromUtf8("un socket");
    case TKind::Other:
      break;
  }
  return QString::fromUtf8("un oggetto speciale");
}

// The callback holds `progress` by reference, so `progress` must outlive it.
ruduv::csv::TCsvProgress ReportingTo(TTableProgress& progress) {
  return [&progress](int percent) { progress.Report(percent); };
}

}  // namespace

void ExportCardsCsv(QWidget* parent, ruduv::TRuduvTable& table, const std::string& folder,
                    TTableProgress& progress) {
  // The cards are both the records written and the table whose file is refused as the CSV's.
  ExportShownCsv(parent, table, table, "vini.csv", folder, progress);
}

void ExportShownCsv(QWidget* parent, ruduv::TRuduvTable& shown, const ruduv::TRuduvTable& file,
                    const QString& suggested, const std::string& folder, TTableProgress& progress) {
  CheckOpen(shown);
  const QString path =
      ChooseFile(parent, TFileAccess::Write, QString::fromUtf8("Esporta CSV"),
                 QDir(QString::fromStdString(folder)).filePath(suggested), kCsvFilter);
  if (path.isEmpty()) return;
  RepaintAfterDialog();
  const std::string csvPath = path.toStdString();
  // A path naming the table's own file is refused before anything is posted or written.
  if (ruduv::csv::IsTableFile(csvPath, file.FilePath(file.TableName())))
    throw Refusal(QString::fromUtf8("«%1» è il file del catalogo: scegliere un altro nome.")
                      .arg(Shown(path)));
  // The edit is posted only once the path is accepted, so a cancel or refusal leaves an edit in
  // progress untouched.
  shown.CheckBrowseMode();
  try {
    progress.Run(QString::fromUtf8("Esportazione"),
                 [&] { ruduv::csv::ExportTableCsv(shown, csvPath, ReportingTo(progress)); });
  } catch (const std::system_error& e) {
    throw Failure(QString::fromUtf8("Impossibile esportare il CSV"), path, SystemReason(e));
  }
}

void ImportCardsCsv(QWidget* parent, ruduv::TRuduvTable& table, const std::string& folder,
                    TTableProgress& progress, const std::function<void()>& eachPercent) {
  CheckOpen(table);
  const QString path = ChooseFile(parent, TFileAccess::Read, QString::fromUtf8("Importa CSV"),
                                  QDir(QString::fromStdString(folder)).path(), kCsvFilter);
  if (path.isEmpty()) return;
  RepaintAfterDialog();
  const ruduv::csv::TCsvProgress report = ReportingTo(progress);
  // The file stays open while the import reads it, from the check to the
  // last row.
  std::optional<ruduv::csv::TCsvFile> file;
  // import is built from *file and declared after it, so it is destroyed before it.
  std::optional<ruduv::csv::TCsvImport> import;
  try {
    progress.Run(QString::fromUtf8("Lettura CSV"), [&] {
      file.emplace(path.toStdString());
      import.emplace(*file);
      import->Check(table, report);
    });
  } catch (const ruduv::csv::ECsvProblem& e) {
    throw Refusal(QString::fromUtf8("Il file «%1» non è stato importato, nessuna scheda è stata "
                                    "aggiunta:\n%2.")
                      .arg(Shown(path), CsvProblemText(e.Problem())));
  } catch (const ruduv::ENotRegularFile& e) {
    throw Refusal(QString::fromUtf8("«%1» non è un file normale ma %2: si importano solo file "
                                    "normali, nessuna scheda è stata aggiunta.")
                      .arg(Shown(path), KindText(e.Kind())));
  } catch (const std::system_error& e) {
    throw Refusal(QString::fromUtf8("Il file «%1» non si può leggere (%2).")
                      .arg(Shown(path), QString::fromStdString(e.code().message())));
  } catch (const std::bad_alloc&) {
    throw Refusal(QString::fromUtf8("Memoria insufficiente per leggere il file «%1»: nessuna "
                                    "scheda è stata aggiunta.")
                      .arg(Shown(path)));
  }
  // A file with no rows returns with no change and no message.
  if (import->RowCount() == 0) return;
  table.CheckBrowseMode();
  // first is the record number of the first appended card: with 120 cards it is 121.
  const int first = table.RecordCount() + 1;
  // The cards appended before a failure stay, new and unsaved, as after any
  // error of a post.
  const auto stopped = [&](const QString& why) {
    // With 120 cards before and 150 after a failure, added is 30 and card 121 becomes current.
    // With none added, the current record stays.
    const int added = table.RecordCount() + 1 - first;
    if (added > 0) table.setRecNo(first);
    return Refusal(why + QString::fromUtf8(": le schede aggiunte finora restano, non salvate "
                                           "(%1 su %2).")
                             .arg(added)
                             .arg(import->RowCount()));
  };
  try {
    // Each percent is reported to the progress first, then to eachPercent when one is given.
    const ruduv::csv::TCsvProgress appending = [&](int percent) {
      report(percent);
      if (eachPercent) eachPercent();
    };
    progress.Run(QString::fromUtf8("Importazione"), [&] { import->Append(appending); });
  } catch (const std::bad_alloc&) {
    throw stopped(QString::fromUtf8("Memoria insufficiente per importare tutto il file «%1»")
                      .arg(Shown(path)));
  } catch (const ruduv::csv::ECsvProblem& e) {
    throw stopped(QString::fromUtf8("Il file «%1» non è stato importato tutto (%2)")
                      .arg(Shown(path), CsvProblemText(e.Problem())));
  } catch (const std::system_error& e) {
    throw stopped(QString::fromUtf8("Il file «%1» non si può più leggere (%2)")
                      .arg(Shown(path), QString::fromStdString(e.code().message())));
  }
  // After a full import, the first new card becomes current.
  table.setRecNo(first);
}

}  // namespace talvesco
