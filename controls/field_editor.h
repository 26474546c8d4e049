// TFieldEditor: the editing that the data-bound edit box and memo share. The
// widget shows the field's value and reports the user's changes; the editor
// keeps the field data link, starts an edit when the user changes the text
// (wherever the change comes from: keys, paste, drag and drop, an input
// method), keeps the user's change through the record reload that starting an
// edit makes, writes the text into the field when the record is posted or the
// focus leaves (a refused value keeps the focus), drops the change on Esc, and
// keeps the widget read-only while the field cannot be modified (and empty
// while the link is inactive).
#pragma once

#include <QString>
#include <QWidget>

#include "data/data_source.h"
#include "data/field.h"
#include "data/field_data_link.h"
#include "widget_name.h"

namespace talvesco {

class TFieldEditor {
 public:
  // The widget's side.
  class TView {
   public:
    // Shows the field's value; null shows nothing (no field, or the link is
    // inactive). Changes made here are not the user's.
    virtual void ShowField(const ruduv::TField* field) = 0;
    // The widget's text as the field stores it.
    virtual QString TextToStore() const = 0;
    virtual void ShowReadOnly(bool readOnly) = 0;

   protected:
    ~TView() = default;
  };

  // `widget` and `view` are the same control, which owns this editor (see
  // TFieldControl).
  TFieldEditor(QWidget& widget, TView& view);

  ruduv::TDataSource* DataSource() const { return link_.DataSource(); }
  void setDataSource(ruduv::TDataSource* source);
  QString DataField() const;
  // "Field '%s' not found", with the control's name in front, when the
  // dataset is open and has no such field.
  void setDataField(const QString& name);
  ruduv::TField* Field() const { return link_.Field(); }
  bool CanModify() const { return link_.CanModify(); }

  // What the widget reports. None of these lets an error out.
  // The user changed the text: start an edit, or undo the change with a beep
  // when the dataset cannot edit.
  void UserChanged();
  void FocusEntered();
  void FocusLeft(Qt::FocusReason reason);
  // True when Esc dropped a pending change (the key is then used up).
  bool EscapePressed();

 private:
  void ShowField();
  void WriteField();

  QWidget& widget_;
  TView& view_;
  TWidgetName name_;
  ruduv::TFieldDataLink link_;
  bool showing_ = false;       // the widget's text changes, not by the user
  bool startingEdit_ = false;  // the record reload of a starting edit is ignored
};

}  // namespace talvesco
