// Where the window asks the user for a printer: Qt's print dialog, or
// whatever a test installs to answer in its place (a PDF file, say).
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace talvesco {

// Sets `printer` up as the user chooses; false when the user cancelled.
using TPrinterChooser = std::function<bool(QWidget* parent, QPrinter& printer)>;

bool ChoosePrinter(QWidget* parent, QPrinter& printer);
// Installs `chooser`; an empty one restores Qt's dialog.
void SetPrinterChooser(TPrinterChooser chooser);

}  // namespace talvesco
