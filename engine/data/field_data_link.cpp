/*
 * Keeps one field of the linked dataset bound by name and passes the dataset's notices on to the
 * control's callbacks. ActiveChanged and LayoutChanged resolve the name again through UpdateField,
 * and a newly bound field recomputes the editing flag and redisplays. modified_ marks a change
 * pending in the control: UpdateData writes it through OnUpdateData, and RecordChanged drops it.
 */
#include "data/field_data_link.h"

#include "base/errors.h"
#include "base/messages.h"
#include "data/dataset.h"

namespace ruduv {

void TFieldDataLink::setFieldName(std::string fieldName) {
  if (fieldName == fieldName_) return;
  fieldName_ = std::move(fieldName);
  UpdateField();
}

bool TFieldDataLink::CanModify() const {
  return !ReadOnly() && field_ != nullptr && field_->CanModify();
}

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return fieldEditing_;
}

void TFieldDataLink::UpdateField() {
  if (!Active() || fieldName_.empty()) {
    setField(nullptr);
    return;
  }
  TField* field = DataSet()->FindField(fieldName_);
  if (field == nullptr) {
    setField(nullptr);
    const std::string text = Format(msg::kFieldNotFound, {fieldName_});
    // An unknown name leaves the link with no field before the error is raised, and the control's
    // name goes first when there is a control.
    if (control_ != nullptr) RaiseError(control_->Name(), text);
    RaiseError(DataSet()->Name(), text);
  }
  setField(field);
}

void TFieldDataLink::setField(TField* field) {
  if (field == field_) return;
  field_ = field;
  // CanModify depends on field_, so the editing flag is worked out again, and then the control
  // shows the new field's value.
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::LayoutChanged() {
  UpdateField();
}

void TFieldDataLink::EditingChanged() {
  const bool editing = TDataLink::Editing() && CanModify();
  if (editing == fieldEditing_) return;
  fieldEditing_ = editing;
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::RecordChanged(TField* field) {
  if (field != nullptr && field != field_) return;
  if (OnDataChange) OnDataChange();
  modified_ = false;
}

void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  if (field_ != nullptr && OnUpdateData) OnUpdateData();
  modified_ = false;
}

void TFieldDataLink::FocusControl(TField** field) {
  if (*field == nullptr || *field != field_ || !OnFocus) return;
  *field = nullptr;
  OnFocus();
}

}  // namespace ruduv
