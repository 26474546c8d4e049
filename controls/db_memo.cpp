#include "db_memo.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include "text_convert.h"

namespace talvesco {

TDBMemo::TDBMemo(QWidget* parent) : TFieldControl(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { editor_.UserChanged(); });
}

void TDBMemo::ShowField(const ruduv::TField* field) {
  QString shown;
  if (field != nullptr) shown = ToQString(field->AsString()).replace(QLatin1String("\r\n"), "\n");
  if (shown != ShownText()) setPlainText(shown);
}

QString TDBMemo::ShownText() const {
  // The raw text keeps what toPlainText would change (a no-break space
  // becomes a space there); only the separators of lines are replaced.
  QString text = document()->toRawText();
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  return text;
}

QString TDBMemo::TextToStore() const {
  return ShownText().replace(u'\n', QLatin1String("\r\n"));
}

void TDBMemo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && editor_.EscapePressed()) {
    event->accept();
    return;
  }
  if (!FitsCp1252(event->text())) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (FitsCp1252(event->commitString())) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  QApplication::beep();
  // A composition still under way goes on showing.
  if (event->preeditString().isEmpty()) return;
  QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
  QPlainTextEdit::inputMethodEvent(&withoutCommit);
}

void TDBMemo::insertFromMimeData(const QMimeData* source) {
  if (source->hasText() && !FitsCp1252(source->text())) {
    QApplication::beep();
    return;
  }
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace talvesco
