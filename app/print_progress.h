// TPrintProgressDialog: a print's progress in a window-modal dialog with an
// "Annulla" button, shown once the work has taken half a second. The dialog
// lets events through (the button must be heard) while the window behind it
// takes no input.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

#include "print_document.h"

namespace talvesco {

class TPrintProgressDialog : public TPrintProgress {
 public:
  TPrintProgressDialog(QWidget* parent, const QString& title);

  bool Report(TPhase phase, int done, int total) override;

 private:
  QProgressDialog dialog_;
  QElapsedTimer sinceUpdate_;
  TPhase phase_ = TPhase::Layout;
};

}  // namespace talvesco
