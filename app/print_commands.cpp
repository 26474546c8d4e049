#include "print_commands.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <memory>
#include <set>

#include "base/dialogs.h"
#include "base/errors.h"
#include "card_print.h"
#include "db_edit.h"
#include "db_memo.h"
#include "failure_message.h"
#include "file_choice.h"
#include "grid_model.h"
#include "list_print.h"
#include "main_window.h"
#include "print_progress.h"
#include "printer_choice.h"
#include "sort_db_grid.h"
#include "text_convert.h"

namespace talvesco {
namespace {

constexpr const char* kNothingToPrint = "Nessuna scheda da stampare.";
const QMarginsF kMargins(12, 12, 12, 12);  // millimetres

QString CatalogueFile(const TMain& window) {
  const ruduv::TRuduvTable& table = window.Table1;
  return QDir::toNativeSeparators(QString::fromStdString(table.FilePath(table.TableName())));
}

TPageHeading Heading(const TMain& window) {
  return {CatalogueFile(window), QDate::currentDate()};
}

Qt::Alignment Horizontal(const QVariant& alignment) {
  return Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask;
}

// The grid's columns as it shows them: in their order on the screen, at
// their widths, without the hidden ones.
TListPrint GridList(TMain& window) {
  TSortDBGrid& grid = *window.DBGrid1;
  TGridModel& model = grid.Model();
  const QHeaderView& header = *grid.horizontalHeader();
  std::vector<TPrintColumn> columns;
  for (int visual = 0; visual < header.count(); ++visual) {
    const int column = header.logicalIndex(visual);
    if (header.isSectionHidden(column)) continue;
    columns.push_back(
        {column, model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
         static_cast<qreal>(header.sectionSize(column)),
         Horizontal(model.index(0, column).data(Qt::TextAlignmentRole)),
         Horizontal(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole))});
  }
  return TListPrint(model, std::move(columns));
}

// The current card as the detail panel shows it, then the fields the panel
// has no box for, then the notes.
TCardPrint CurrentCard(TMain& window) {
  std::vector<TCardLine> lines;
  std::set<const ruduv::TField*> shown;
  for (size_t i = 0; i < window.DetailEdits.size(); ++i) {
    const ruduv::TField* field = window.DetailEdits[i]->Field();
    if (field == nullptr) continue;
    lines.push_back({window.DetailLabels[i]->text(), ToQString(field->DisplayText())});
    shown.insert(field);
  }
  const ruduv::TField* notes = window.DBMemo1->Field();
  for (const ruduv::TField* field : window.Table1.Fields())
    if (field->Visible() && field != notes && !field->IsBlob() && !shown.count(field))
      lines.push_back({ToQString(field->DisplayLabel()), ToQString(field->DisplayText())});
  QString title = lines.empty() ? QString() : lines.front().value;
  return TCardPrint(std::move(title), std::move(lines), window.Label3->text(),
                    notes != nullptr ? ToQString(notes->AsString()) : QString());
}

void PrintThroughDialog(TMain& window, TPrintDocument& document,
                        QPageLayout::Orientation orientation) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(orientation);
  printer.setPageMargins(kMargins, QPageLayout::Millimeter);
  printer.setDocName(QFileInfo(CatalogueFile(window)).fileName());
  if (!ChoosePrinter(&window, printer)) return;
  TPrintProgressDialog progress(&window, QStringLiteral("Stampa"));
  PrintDocument(printer, document, Heading(window), &progress);
}

[[noreturn]] void CannotWrite(const QSaveFile& file) {
  throw Failure(QStringLiteral("Impossibile esportare il PDF"), file.fileName(),
                file.errorString());
}

}  // namespace

void PrintList(TMain& window) {
  if (window.DBGrid1->Model().rowCount() == 0) return ruduv::Dialogs().Warning(kNothingToPrint);
  TListPrint list = GridList(window);
  PrintThroughDialog(window, list, QPageLayout::Landscape);
}

void ExportListPdf(TMain& window) {
  if (window.DBGrid1->Model().rowCount() == 0) return ruduv::Dialogs().Warning(kNothingToPrint);
  const QFileInfo catalogue(CatalogueFile(window));
  const QString suggested =
      catalogue.dir().filePath(catalogue.completeBaseName() + QStringLiteral(".pdf"));
  const QString path = ChooseFile(&window, TFileAccess::Write, QStringLiteral("Esporta PDF"),
                                  suggested, QStringLiteral("File PDF (*.pdf)"));
  if (path.isEmpty()) return;

  TListPrint list = GridList(window);
  // Written beside the chosen file and put in its place when complete: a
  // cancelled or failed export leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(file);
  {
    QPdfWriter writer(&file);
    writer.setTitle(catalogue.fileName());
    writer.setCreator(QStringLiteral("Talvesco"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, kMargins,
                                     QPageLayout::Millimeter));
    TPrintProgressDialog progress(&window, QStringLiteral("Esporta PDF"));
    if (!PrintDocument(writer, list, Heading(window), &progress)) return;
  }
  if (!file.commit()) CannotWrite(file);
}

void PrintCurrentCard(TMain& window) {
  if (window.DBGrid1->Model().CurrentRow() < 0) return ruduv::Dialogs().Warning(kNothingToPrint);
  TCardPrint card = CurrentCard(window);
  PrintThroughDialog(window, card, QPageLayout::Portrait);
}

}  // namespace talvesco
