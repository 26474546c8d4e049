// The "Login password" dialog: asks for the password of a protected table when
// no known one opens it. The typed text becomes Windows-1252 bytes, as the
// engine keys its cipher with; a character without such a form cannot be
// typed.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace talvesco {

class TLoginPasswordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TLoginPasswordDialog(QWidget* parent = nullptr);

  // Shows the dialog with `password` in the edit box, all of it selected. On
  // OK the answer replaces `password` and the result is true; otherwise
  // `password` is unchanged.
  static bool Ask(QWidget* parent, std::string& password);

  QLineEdit* PasswordEdit() const { return edit_; }

 private:
  QLineEdit* edit_;
};

}  // namespace talvesco
