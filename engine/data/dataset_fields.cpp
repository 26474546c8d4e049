// TDataSet: its fields, their binding to the field definitions, field values
// by name, and the calculated and lookup fields.
#include <algorithm>

#include "base/errors.h"
#include "base/messages.h"
#include "data/dataset.h"
#include "data/field_names.h"
#include "locale/locale.h"

namespace ruduv {
namespace {

// Types that a default field can hold.
bool HasFieldForm(TDataType type) {
  // CreateFields skips definitions of Unknown or Bytes type, so those columns get no default
  // field.
  return type != TDataType::Unknown && type != TDataType::Bytes;
}

}  // namespace

// Searches fieldList_ in order, comparing names case-insensitively through the current locale's
// upper-casing; the first match wins, so with two fields of the same name the earlier one is
// found, and nullptr means no match.
TField* TDataSet::FindField(std::string_view fieldName) const {
  for (TField* field : fieldList_)
    if (CurrentLocale().EqualUpperCased(field->FieldName(), fieldName)) return field;
  return nullptr;
}

// Unlike FindField, an unknown name raises kFieldNotFound instead of giving null.
TField& TDataSet::FieldByName(std::string_view fieldName) const {
  if (TField* field = FindField(fieldName)) return *field;
  RaiseError(Name(), Format(msg::kFieldNotFound, {fieldName}));
}

// The names keep their written order and any repeats; one unknown name raises before any list is
// returned.
std::vector<TField*> TDataSet::GetFieldList(std::string_view fieldNames) const {
  std::vector<TField*> fields;
  for (std::string_view name : SplitFieldNames(fieldNames)) fields.push_back(&FieldByName(name));
  return fields;
}

// A name with no ';' gives that field's own value; a list gives a Variant array in list order, so
// "A;B" yields [A, B].
Variant TDataSet::FieldValues(std::string_view fieldNames) const {
  if (fieldNames.find(';') == std::string_view::npos) return FieldByName(fieldNames).Value();
  std::vector<Variant> values;
  for (TField* field : GetFieldList(fieldNames)) values.push_back(field->Value());
  return Variant(std::move(values));
}

void TDataSet::setFieldValues(std::string_view fieldNames, const Variant& values) {
  if (fieldNames.find(';') == std::string_view::npos) {
    FieldByName(fieldNames).setValue(values);
    return;
  }
  // The list form reads values by position: the i-th field takes values[i].
  const std::vector<TField*> fields = GetFieldList(fieldNames);
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->setValue(values[static_cast<int>(i)]);
}

// Only a closed dataset takes fields. fields_ owns the field and fieldList_ holds the same pointer
// at the same index, so the returned reference lives until DestroyFields.
TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  if (Active()) RaiseError(Name(), msg::kDatasetOpen);
  field->dataset_ = this;
  fieldList_.push_back(field.get());
  fields_.push_back(std::move(field));
  return *fieldList_.back();
}

void TDataSet::DestroyFields() {
  if (Active()) RaiseError(Name(), msg::kDatasetOpen);
  fieldList_.clear();
  fields_.clear();
}

// Appends one default field per usable definition, in definition order, without clearing fields
// already present, and copies each definition's Required flag.
void TDataSet::CreateFields() {
  for (const TFieldDef& def : fieldDefs_.Items()) {
    if (!HasFieldForm(def.Type)) continue;
    auto field = std::make_unique<TField>(def.Name, def.Type, def.Size);
    field->setRequired(def.Required);
    field->defaultField_ = true;
    field->dataset_ = this;
    fieldList_.push_back(field.get());
    fields_.push_back(std::move(field));
  }
}

// Calculated and lookup fields are packed into the calc area, each taking DataSize()+1 bytes: a
// String of size 10 takes 12 at offset 0 and a following Integer takes 5 at offset 12, so
// calcFieldsSize_ becomes 17. Data fields bind to their definition by name.
void TDataSet::BindFields(bool binding) {
  calcFieldsSize_ = 0;
  for (TField* field : fieldList_) {
    if (field->fieldKind_ != fkData) {
      field->fieldNo_ = binding ? -1 : 0;
      field->offset_ = calcFieldsSize_;
      calcFieldsSize_ += field->DataSize() + 1;
      continue;
    }
    if (!binding) {
      field->fieldNo_ = 0;
      continue;
    }
    const int index = fieldDefs_.IndexOf(field->FieldName());
    if (index < 0) RaiseError(Name(), Format(msg::kFieldNotFound, {field->FieldName()}));
    const TFieldDef& def = fieldDefs_[index];
    // Sizes are not compared: a String field binds to a String definition of
    // any size.
    if (def.Type != field->DataType())
      RaiseError(Name(),
                 Format(msg::kTypeMismatch, {field->DisplayName(), DataTypeName(field->DataType()),
                                             DataTypeName(def.Type)}));
    // fieldNo_ is one-based, so a definition at index 0 gives 1 and 0 stays "unbound";
    // TField::CanModify needs it above 0.
    field->fieldNo_ = index + 1;
  }
  // After unbinding, calcFieldsSize_ is 0, so GetCalcFields does nothing until fields are bound
  // again.
  if (!binding) calcFieldsSize_ = 0;
}

// The temporary dsCalcFields state also raises disableCount_, so events raised meanwhile reach no
// source. calcBuffer_ points at the buffer being computed and is restored on both paths. Lookups
// run before OnCalcFields, so the handler can read their results.
void TDataSet::GetCalcFields(TRecordBuffer buffer) {
  if (calcFieldsSize_ == 0) return;
  TTempState state(*this, dsCalcFields);
  const TRecordBuffer saved = calcBuffer_;
  calcBuffer_ = buffer;
  try {
    ClearCalcFields(buffer);
    for (TField* field : fieldList_)
      if (field->fieldKind_ == fkLookup) CalculateLookup(*field);
    DoOnCalcFields();
  } catch (...) {
    calcBuffer_ = saved;
    throw;
  }
  calcBuffer_ = saved;
}

// Does nothing unless the lookup dataset is open and all three name lists are set; a null result
// leaves the field as ClearCalcFields left it.
void TDataSet::CalculateLookup(TField& field) {
  TDataSet* lookup = field.lookupDataSet_;
  if (lookup == nullptr || !lookup->Active() || field.keyFields_.empty() ||
      field.lookupKeyFields_.empty() || field.lookupResultField_.empty())
    return;
  const Variant value = lookup->Lookup(field.lookupKeyFields_, FieldValues(field.keyFields_),
                                       field.lookupResultField_);
  if (!value.IsNull()) field.setValue(value);
}

// A data field marks the record modified even in dsSetKey, where neither recalculation nor
// OnChange happens. Calculated fields are refreshed only when a data field changes, calc fields
// exist and autoCalcFields_ is set.
void TDataSet::FieldChanged(TField& field) {
  if (field.fieldKind_ == fkData) modified_ = true;
  if (state_ == dsSetKey) return;
  if (field.fieldKind_ == fkData && calcFieldsSize_ > 0 && autoCalcFields_)
    GetCalcFields(ActiveBuffer());
  field.Change();
}

}  // namespace ruduv
