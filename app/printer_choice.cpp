/*
 * Keeps one replaceable printer chooser behind ChoosePrinter: Qt's print dialog, until
 * SetPrinterChooser installs another.
 */
#include "printer_choice.h"

#include <QPrintDialog>

namespace talvesco {
namespace {

bool QtPrintDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Stampa"));
  return dialog.exec() == QDialog::Accepted;
}

TPrinterChooser& Chooser() {
  // Created on first use, so it exists whenever ChoosePrinter or SetPrinterChooser runs.
  static TPrinterChooser chooser = QtPrintDialog;
  return chooser;
}

}  // namespace

bool ChoosePrinter(QWidget* parent, QPrinter& printer) {
  return Chooser()(parent, printer);
}

void SetPrinterChooser(TPrinterChooser chooser) {
  // An empty chooser falls back to the dialog, so Chooser() never holds an empty function.
  Chooser() = chooser ? std::move(chooser) : TPrinterChooser(QtPrintDialog);
}

}  // namespace talvesco
