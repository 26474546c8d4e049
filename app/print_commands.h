// The window's print commands: the list that the grid shows ("Stampa...",
// "Esporta PDF...") and the current card ("Stampa scheda"). They read the
// records without moving the current one or disturbing an edit, show their
// progress with a way to cancel, and report errors by throwing.
#pragma once

#include <QString>

class QWidget;

namespace ruduv {
class TRuduvTable;
}

namespace talvesco {

class TSortDBGrid;
struct TTableDescription;

// What the commands print from: a window's table, the grid that shows it,
// and the table's description (a card's labels and fields).
struct TPrintSource {
  QWidget& window;  // over which the dialogs open
  // Its file heads every page.
  ruduv::TRuduvTable& table;
  TSortDBGrid& grid;
  const TTableDescription& description;
  // Printed after the list's last row (its totals); none when empty.
  QString foot = {};
};

// Prints the grid's rows, then the foot, through the print dialog
// (landscape, as a start).
void PrintList(const TPrintSource& source);
// Writes the grid's cards to a PDF file that the user chooses; an existing
// file is replaced only by a finished one.
void ExportListPdf(const TPrintSource& source);
// Prints the current card through the print dialog.
void PrintCurrentCard(const TPrintSource& source);

}  // namespace talvesco
