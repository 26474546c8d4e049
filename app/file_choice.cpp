/*
 * Sends every file question through one replaceable chooser held in a function-local static. The
 * chooser starts as Qt's open and save dialogs, and SetFileChooser replaces it or, when given an
 * empty one, restores Qt's.
 */
#include "file_choice.h"

#include <QFileDialog>

namespace talvesco {
namespace {

QString QtFileDialog(QWidget* parent, TFileAccess access, const QString& caption,
                     const QString& suggested, const QString& filter) {
  return access == TFileAccess::Write
             ? QFileDialog::getSaveFileName(parent, caption, suggested, filter)
             : QFileDialog::getOpenFileName(parent, caption, suggested, filter);
}

TFileChooser& Chooser() {
  // Initialised on first use, so ChooseFile works before any SetFileChooser call.
  static TFileChooser chooser = QtFileDialog;
  return chooser;
}

}  // namespace

QString ChooseFile(QWidget* parent, TFileAccess access, const QString& caption,
                   const QString& suggested, const QString& filter) {
  return Chooser()(parent, access, caption, suggested, filter);
}

void SetFileChooser(TFileChooser chooser) {
  // An empty std::function would throw when called, so an empty argument installs QtFileDialog
  // again.
  Chooser() = chooser ? std::move(chooser) : TFileChooser(QtFileDialog);
}

}  // namespace talvesco
