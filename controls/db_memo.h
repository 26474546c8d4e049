// TDBMemo: a multi-line editor bound to a memo (or other BLOB-family) field
// through a data source, with the editing of TFieldEditor. Stored memo lines
// end with CR LF; the memo shows them as line breaks and writes CR LF between
// lines when the user has changed the text (an untouched memo is never
// rewritten). A character without a Windows-1252 form is refused where it
// comes in (keys, paste, drag and drop, input methods), with a beep. The
// vertical scroll bar is always there; Tab moves the focus on.
#pragma once

#include <QPlainTextEdit>

#include "field_editor.h"

namespace talvesco {

class TDBMemo : public QPlainTextEdit, private TFieldEditor::TView {
  Q_OBJECT
 public:
  explicit TDBMemo(QWidget* parent = nullptr);

  ruduv::TDataSource* DataSource() const { return editor_.DataSource(); }
  void setDataSource(ruduv::TDataSource* source) { editor_.setDataSource(source); }
  QString DataField() const { return editor_.DataField(); }
  void setDataField(const QString& name) { editor_.setDataField(name); }
  ruduv::TField* Field() const { return editor_.Field(); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void ShowField(const ruduv::TField* field) override;
  QString TextToStore() const override;
  // The text with a line feed between lines.
  QString ShownText() const;
  void ShowReadOnly(bool readOnly) override { setReadOnly(readOnly); }

  TFieldEditor editor_;
};

}  // namespace talvesco
