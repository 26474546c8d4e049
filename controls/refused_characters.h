// A character without a Windows-1252 form cannot be stored in the table, so
// the controls refuse it where it comes in: typed, pasted, dropped or
// composed. The rest of what came in with it is kept (a pasted text loses only
// the characters it cannot store), and the user hears a beep and reads which
// characters were refused, in a tip beside the control.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;
class QWidget;

namespace talvesco {

// `text` without its characters that have no Windows-1252 form; those go
// into `refused`, each once. A cursor `position` within `text` moves with
// the characters kept before it.
QString StorablePart(const QString& text, QString& refused, int* position = nullptr);

// The tip naming the refused characters and their code points (an invisible
// one is still named): "Carattere non ammesso nel catalogo: «Ω» (U+03A9)".
QString RefusalText(const QString& refused);

// Beeps and shows RefusalText beside `where`. A control that hides its text
// (a password) is told that a character was refused, not which.
void SayRefused(QWidget& where, const QString& refused);

// The refusal for a line edit: a change that brings characters without a
// Windows-1252 form keeps the rest of it; one that brings nothing else is
// undone, as if it had not been made.
class TCp1252Validator : public QValidator {
  Q_OBJECT
 public:
  // Validates `edit`'s text, and is its child.
  explicit TCp1252Validator(QLineEdit& edit);
  State validate(QString& input, int& position) const override;

 private:
  QLineEdit& edit_;
  // The edit's text before the change under validation.
  QString before_;
};

}  // namespace talvesco
