// TDBMemo: a multi-line editor bound to a memo (or other BLOB-family) field
// through a data source, with the editing of TFieldEditor. Stored memo lines
// end with CR LF; the memo shows them as line breaks and writes CR LF between
// lines when the user has changed the text (an untouched memo is never
// rewritten). A character without a Windows-1252 form is refused where it
// comes in (keys, paste, drag and drop, input methods), keeping the rest of
// what came with it (refused_characters.h); an Alt key is never typed
// (alt_keys.h). The vertical scroll bar is always there; Tab moves the
// focus on.
#pragma once

#include <QPlainTextEdit>

#include "field_control.h"

namespace talvesco {

class TDBMemo : public TFieldControl<QPlainTextEdit> {
  Q_OBJECT
 public:
  explicit TDBMemo(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void ShowField(const ruduv::TField* field) override;
  QString TextToStore() const override;
  // The text with a line feed between lines.
  QString ShownText() const;
};

}  // namespace talvesco
