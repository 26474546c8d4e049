/*
 * Text moves between the field and the editor with its line breaks converted. ShowField turns the
 * stored CR LF into line feeds, ShownText reads the document back with line feeds, and TextToStore
 * turns those into CR LF again. Each way in (keys, input methods, mime data) splits the incoming
 * text with StorablePart. Refused characters are reported with SayRefused, and only the kept part
 * goes on to the base editor in a rebuilt event.
 */
#include "db_memo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include "alt_keys.h"
#include "refused_characters.h"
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
  // Comparing first leaves an unchanged text alone, so a refresh with the same value does not
  // reset the cursor or the undo history.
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
  // Escape goes to the editor first; when EscapePressed returns false, the key goes on as an
  // ordinary one.
  if (event->key() == Qt::Key_Escape && editor_.EscapePressed()) {
    event->accept();
    return;
  }
  if (IsAltCommandKey(*event)) {
    event->ignore();
    return;
  }
  QString refused;
  const QString kept = StorablePart(event->text(), refused);
  if (refused.isEmpty()) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  SayRefused(*this, refused);
  event->accept();
  if (kept.isEmpty()) return;
  // The copy keeps the key code, modifiers, auto-repeat flag and count, but carries only the kept
  // characters, so the base editor inserts them as if they were typed.
  QKeyEvent storable(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                     static_cast<ushort>(event->count()));
  QPlainTextEdit::keyPressEvent(&storable);
}

void TDBMemo::inputMethodEvent(QInputMethodEvent* event) {
  QString refused;
  const QString kept = StorablePart(event->commitString(), refused);
  if (refused.isEmpty()) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  SayRefused(*this, refused);
  // With nothing kept and no composition pending, the event is dropped; otherwise the preedit text
  // and its attributes are carried over with the kept commit string.
  if (kept.isEmpty() && event->preeditString().isEmpty()) return;
  // A composition still under way goes on showing.
  QInputMethodEvent storable(event->preeditString(), event->attributes());
  storable.setCommitString(kept, event->replacementStart(), event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&storable);
}

void TDBMemo::insertFromMimeData(const QMimeData* source) {
  QString refused;
  // Mime data without text leaves refused empty, so it reaches the base handler untouched.
  const QString kept = source->hasText() ? StorablePart(source->text(), refused) : QString();
  if (refused.isEmpty()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  SayRefused(*this, refused);
  if (kept.isEmpty()) return;
  // Only the kept plain text goes into the new mime data; any other formats of the source are not
  // carried over.
  QMimeData storable;
  storable.setText(kept);
  QPlainTextEdit::insertFromMimeData(&storable);
}

}  // namespace talvesco
