// TDBEdit: a line edit bound to one field of a dataset through a data source.
// It shows the field's DisplayText while it does not have the focus and its
// Text while the user edits; typing puts the dataset in edit state, and the
// text is written into the field when the focus leaves or the record is
// posted (see TFieldEditor). The maximum length is a text field's Size; a
// character without a Windows-1252 form is refused as it comes in, keeping
// the rest of a paste (refused_characters.h), and an Alt key is never typed
// (alt_keys.h). A long
// text shows its start while the box has no focus; the focus given by the
// program puts the cursor at its end, as a line edit's does.
#pragma once

#include <QLineEdit>

#include "field_control.h"

namespace talvesco {

class TDBEdit : public TFieldControl<QLineEdit> {
  Q_OBJECT
 public:
  explicit TDBEdit(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowField(const ruduv::TField* field) override;
  QString TextToStore() const override { return text(); }
};

}  // namespace talvesco
