/*
 * Builds the fixed-size password dialog and runs it modally through Ask, which turns the typed
 * text back into Windows-1252 bytes only when OK is pressed.
 */
#include "password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "refused_characters.h"
#include "text_convert.h"

namespace talvesco {

TLoginPasswordDialog::TLoginPasswordDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("PasswordDialog");
  setWindowTitle("Login password");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setFixedSize(205, 116);

  auto* label = new QLabel("Enter password:", this);
  label->setGeometry(18, 7, 170, 28);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  edit_ = new QLineEdit(this);
  edit_->setGeometry(18, 45, 170, edit_->sizeHint().height());
  // Every character the validator lets through is one Windows-1252 byte, so the answer is at most
  // 255 bytes.
  edit_->setMaxLength(255);
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setValidator(new TCp1252Validator(*edit_));
  label->setBuddy(edit_);

  auto* ok = new QPushButton("OK", this);
  ok->setGeometry(18, 77, 75, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Escape rejects a dialog: the Cancel button's answer.
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setGeometry(113, 77, 75, 25);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TLoginPasswordDialog::Ask(QWidget* parent, std::string& password) {
  TLoginPasswordDialog dialog(parent);
  // The known password is shown as text and fully selected, so typing replaces it.
  dialog.edit_->setText(ToQString(password));
  dialog.edit_->selectAll();
  // Cancel, Escape and closing the window all reject the dialog, leaving password as it was.
  if (dialog.exec() != Accepted) return false;
  password = ToCp1252(dialog.edit_->text());
  return true;
}

}  // namespace talvesco
