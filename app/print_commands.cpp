/*
 * Prints or exports what the catalogue window shows: either the grid's rows as a landscape list,
 * using the grid's own column order, widths and alignments, or the current card as a portrait
 * page. Both go through the printer dialog and PrintDocument, with a progress dialog and a heading
 * made of the table's native path and today's date. The PDF export writes the list through
 * QSaveFile instead. Each entry point first warns and stops when there is nothing to print.
 */
#include "print_commands.h"

#include <QDir>
#include <QHeaderView>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <memory>
#include <set>

#include "base/dialogs.h"
#include "base/errors.h"
#include "card_print.h"
#include "dataset/ruduv_table.h"
#include "failure_message.h"
#include "file_choice.h"
#include "grid_model.h"
#include "list_print.h"
#include "print_progress.h"
#include "printer_choice.h"
#include "sort_db_grid.h"
#include "table_description.h"
#include "text_convert.h"

namespace talvesco {
namespace {

constexpr const char* kNothingToPrint = "Nessuna scheda da stampare.";
const QMarginsF kMargins(12, 12, 12, 12);  // millimetres

QString CatalogueFile(const ruduv::TRuduvTable& table) {
  return QDir::toNativeSeparators(QString::fromStdString(table.FilePath(table.TableName())));
}

TPageHeading Heading(const TPrintSource& source) {
  return {CatalogueFile(source.table), QDate::currentDate()};
}

Qt::Alignment Horizontal(const QVariant& alignment) {
  // Only the horizontal part of an alignment role is kept, so vertical flags never reach the
  // print.
  return Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask;
}

// The grid's columns as it shows them: in their order on the screen, at
// their widths, without the hidden ones.
TListPrint GridList(const TPrintSource& source) {
  TSortDBGrid& grid = source.grid;
  TGridModel& model = grid.Model();
  const QHeaderView& header = *grid.horizontalHeader();
  std::vector<TPrintColumn> columns;
  // Walking the visual positions prints columns where the user placed them, and logicalIndex maps
  // each one back to its model column.
  for (int visual = 0; visual < header.count(); ++visual) {
    const int column = header.logicalIndex(visual);
    if (header.isSectionHidden(column)) continue;
    // Body alignment is read from row 0 and applied to the whole column; PrintList and
    // ExportListPdf get here only when there is at least one row.
    columns.push_back(
        {column, model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
         static_cast<qreal>(header.sectionSize(column)),
         Horizontal(model.index(0, column).data(Qt::TextAlignmentRole)),
         Horizontal(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole))});
  }
  return TListPrint(model, std::move(columns), source.foot);
}

// The current card as the detail panel shows it, then the fields the panel
// has no box for, then the notes.
TCardPrint CurrentCard(const TPrintSource& source) {
  const TTableDescription& card = source.description;
  const ruduv::TRuduvTable& table = source.table;
  std::vector<TCardLine> lines;
  // These are the fields already printed from the panel, so the second pass does not print them
  // twice.
  std::set<const ruduv::TField*> shown;
  for (const TLabelledField& row : card.panel) {
    const ruduv::TField* field = table.FindField(row.field);
    if (field == nullptr) continue;
    lines.push_back({card.Label(row.field), ToQString(field->DisplayText())});
    shown.insert(field);
  }
  const ruduv::TField* notes = card.notes ? table.FindField(card.notes->field) : nullptr;
  // Visible fields the panel has no box for follow, except the notes and any blob field.
  for (const ruduv::TField* field : table.Fields())
    if (field->Visible() && field != notes && !field->IsBlob() && !shown.count(field))
      lines.push_back({ToQString(field->DisplayLabel()), ToQString(field->DisplayText())});
  // The first line's value becomes the card's title, and with no lines the title is empty.
  QString title = lines.empty() ? QString() : lines.front().value;
  return TCardPrint(std::move(title), std::move(lines),
                    notes != nullptr ? card.Label(card.notes->field) : QString(),
                    notes != nullptr ? ToQString(notes->AsString()) : QString());
}

void PrintThroughDialog(const TPrintSource& source, TPrintDocument& document,
                        QPageLayout::Orientation orientation) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(orientation);
  printer.setPageMargins(kMargins, QPageLayout::Millimeter);
  printer.setDocName(QFileInfo(CatalogueFile(source.table)).fileName());
  // If the printer choice is cancelled, nothing is printed.
  if (!ChoosePrinter(&source.window, printer)) return;
  TPrintProgressDialog progress(&source.window, QStringLiteral("Stampa"));
  PrintDocument(printer, document, Heading(source), &progress);
}

[[noreturn]] void CannotWrite(const QSaveFile& file) {
  throw Failure(QStringLiteral("Impossibile esportare il PDF"), file.fileName(),
                file.errorString());
}

}  // namespace

void PrintList(const TPrintSource& source) {
  if (source.grid.Model().rowCount() == 0) return ruduv::Dialogs().Warning(kNothingToPrint);
  TListPrint list = GridList(source);
  PrintThroughDialog(source, list, QPageLayout::Landscape);
}

void ExportListPdf(const TPrintSource& source) {
  if (source.grid.Model().rowCount() == 0) return ruduv::Dialogs().Warning(kNothingToPrint);
  const QFileInfo catalogue(CatalogueFile(source.table));
  // The suggested name is the catalogue's name with .pdf, in its folder: vini.d gives vini.pdf.
  const QString suggested =
      catalogue.dir().filePath(catalogue.completeBaseName() + QStringLiteral(".pdf"));
  const QString path = ChooseFile(&source.window, TFileAccess::Write, QStringLiteral("Esporta PDF"),
                                  suggested, QStringLiteral("File PDF (*.pdf)"));
  if (path.isEmpty()) return;

  TListPrint list = GridList(source);
  // Written beside the chosen file and put in its place when complete: a
  // cancelled or failed export leaves an existing file as it was.
  QSaveFile file(path);
  // A failure throws Failure carrying the file name and Qt's reason, for whatever catches it.
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(file);
  {
    QPdfWriter writer(&file);
    writer.setTitle(catalogue.fileName());
    writer.setCreator(QStringLiteral("Talvesco"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, kMargins,
                                     QPageLayout::Millimeter));
    TPrintProgressDialog progress(&source.window, QStringLiteral("Esporta PDF"));
    // A cancelled or failed print returns before commit, and the uncommitted QSaveFile discards
    // what it wrote.
    if (!PrintDocument(writer, list, Heading(source), &progress)) return;
  }
  // The writer's block has ended by now, so the file is committed only after the writer is gone.
  if (!file.commit()) CannotWrite(file);
}

void PrintCurrentCard(const TPrintSource& source) {
  // With no current row there is no card to print.
  if (source.grid.Model().CurrentRow() < 0) return ruduv::Dialogs().Warning(kNothingToPrint);
  TCardPrint card = CurrentCard(source);
  PrintThroughDialog(source, card, QPageLayout::Portrait);
}

}  // namespace talvesco
