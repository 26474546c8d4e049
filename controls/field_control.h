// TFieldControl<Widget>: a Qt editor widget (QLineEdit, QPlainTextEdit) bound
// to one field through a TFieldEditor: the data properties, the focus events
// that the editing needs, and read-only while the field cannot be modified.
// The control itself says how it shows the field and what it stores.
#pragma once

#include <QFocusEvent>

#include "field_editor.h"

namespace talvesco {

template <class Widget>
class TFieldControl : public Widget, protected TFieldEditor::TView {
 public:
  explicit TFieldControl(QWidget* parent) : Widget(parent), editor_(*this, *this) {
    Widget::setReadOnly(true);
  }

  ruduv::TDataSource* DataSource() const { return editor_.DataSource(); }
  void setDataSource(ruduv::TDataSource* source) { editor_.setDataSource(source); }
  QString DataField() const { return editor_.DataField(); }
  void setDataField(const QString& name) { editor_.setDataField(name); }
  ruduv::TField* Field() const { return editor_.Field(); }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    editor_.FocusEntered();
    Widget::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    Widget::focusOutEvent(event);
    editor_.FocusLeft(event->reason());
  }
  void ShowReadOnly(bool readOnly) override { Widget::setReadOnly(readOnly); }

  TFieldEditor editor_;
};

}  // namespace talvesco
