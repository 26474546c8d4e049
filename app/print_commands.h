// The window's print commands: the list that the grid shows ("Stampa...",
// "Esporta PDF...") and the current card ("Stampa scheda"). They read the
// records without moving the current one or disturbing an edit, show their
// progress with a way to cancel, and report errors by throwing.
#pragma once

namespace talvesco {

class TMain;

// Prints the grid's cards through the print dialog (landscape, as a start).
void PrintList(TMain& window);
// Writes the grid's cards to a PDF file that the user chooses; an existing
// file is replaced only by a finished one.
void ExportListPdf(TMain& window);
// Prints the current card through the print dialog.
void PrintCurrentCard(TMain& window);

}  // namespace talvesco
