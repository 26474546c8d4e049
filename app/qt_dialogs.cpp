/*
 * Shows the engine's prompts with Qt, over the active window and captioned with the application's
 * display name, with texts converted through ToQString.
 */
#include "qt_dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include "password_dialog.h"
#include "text_convert.h"

namespace talvesco {
namespace {

// A question with Yes and No, `defaultAnswer` taken by Enter; true for Yes.
bool Ask(const std::string& text, QMessageBox::StandardButton defaultAnswer) {
  // Any answer but Yes, including Escape, gives false.
  return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                               ToQString(text), QMessageBox::Yes | QMessageBox::No,
                               defaultAnswer) == QMessageBox::Yes;
}

}  // namespace

bool TQtDialogs::PromptPassword(std::string& password) {
  // The password prompt is handed to TLoginPasswordDialog, which fills `password`.
  return TLoginPasswordDialog::Ask(QApplication::activeWindow(), password);
}

void TQtDialogs::Warning(const std::string& text) {
  QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                       ToQString(text));
}

bool TQtDialogs::Confirm(const std::string& text) {
  // Enter answers No here; ConfirmYesDefault differs only in making Yes the default.
  return Ask(text, QMessageBox::No);
}

bool TQtDialogs::ConfirmYesDefault(const std::string& text) {
  return Ask(text, QMessageBox::Yes);
}

void TQtDialogs::Error(const std::string& text) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                        ToQString(text));
}

}  // namespace talvesco
