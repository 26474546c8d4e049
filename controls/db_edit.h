// TDBEdit: a line edit bound to one field of a dataset through a data source.
// It shows the field's DisplayText while it does not have the focus and its
// Text while the user edits; typing puts the dataset in edit state, and the
// text is written into the field when the focus leaves or the record is
// posted (see TFieldEditor). The maximum length is a text field's Size; a
// character without a Windows-1252 form is refused as it is typed.
#pragma once

#include <QLineEdit>

#include "field_editor.h"

namespace talvesco {

class TDBEdit : public QLineEdit, private TFieldEditor::TView {
  Q_OBJECT
 public:
  explicit TDBEdit(QWidget* parent = nullptr);

  ruduv::TDataSource* DataSource() const { return editor_.DataSource(); }
  void setDataSource(ruduv::TDataSource* source) { editor_.setDataSource(source); }
  QString DataField() const { return editor_.DataField(); }
  void setDataField(const QString& name) { editor_.setDataField(name); }
  ruduv::TField* Field() const { return editor_.Field(); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowField(const ruduv::TField* field) override;
  QString TextToStore() const override { return text(); }
  void ShowReadOnly(bool readOnly) override { setReadOnly(readOnly); }

  TFieldEditor editor_;
};

}  // namespace talvesco
