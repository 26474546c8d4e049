// TFieldDataLink: the link of a control that shows and edits one field (an edit
// box, a memo, a find box). It resolves the field by name whenever the link
// becomes active or the layout changes, and tells the control through
// callbacks.
#pragma once

#include <functional>
#include <string>

#include "data/component.h"
#include "data/data_link.h"

namespace ruduv {

class TFieldDataLink : public TDataLink {
 public:
  const std::string& FieldName() const { return fieldName_; }
  // Resolves the name at once when the link is active; "Field '%s' not found"
  // (with the control's name in front when there is a control) for none.
  void setFieldName(std::string fieldName);
  // The resolved field, or null.
  TField* Field() const { return field_; }
  // The control whose name prefixes the link's errors.
  const TComponent* Control() const { return control_; }
  void setControl(const TComponent* control) { control_ = control; }

  // The field can be written: resolved, writable and its dataset modifiable.
  bool CanModify() const;
  // Editing and the field can be modified.
  bool Editing() const { return fieldEditing_; }
  // Asks the dataset to edit when the field can be modified; true when editing.
  bool Edit();
  // The control's value changed; UpdateData will then ask for it.
  void Modified() { modified_ = true; }
  // The control holds a change that UpdateData has not written yet.
  bool IsModified() const { return modified_; }
  // Shows the field's value again, dropping the control's pending change.
  void Reset() { RecordChanged(nullptr); }

  // The control shows the field's (new) value.
  std::function<void()> OnDataChange;
  std::function<void()> OnEditingChange;
  // The control writes its pending value into Field().
  std::function<void()> OnUpdateData;
  std::function<void()> OnActiveChange;
  // The control takes the focus.
  std::function<void()> OnFocus;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

 private:
  void UpdateField();
  void setField(TField* field);

  std::string fieldName_;
  TField* field_ = nullptr;
  const TComponent* control_ = nullptr;
  bool fieldEditing_ = false;
  bool modified_ = false;
};

}  // namespace ruduv
