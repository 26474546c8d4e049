// TField: properties, and the way to the dataset for every value.
#include "data/field.h"

#include <cstring>

#include "base/errors.h"
#include "base/messages.h"
#include "data/dataset.h"

namespace ruduv {
namespace {

// Numeric types get right-justified alignment in the constructor; all others are left-justified.
bool IsNumericType(TDataType type) {
  switch (type) {
    case TDataType::SmallInt:
    case TDataType::Word:
    case TDataType::Integer:
    case TDataType::LargeInt:
    case TDataType::Float:
    case TDataType::Currency:
    case TDataType::AutoInc:
      return true;
    default:
      return false;
  }
}

}  // namespace

TField::TField(std::string fieldName, ruduv::TDataType dataType, int size, TFieldKind fieldKind)
    : fieldName_(std::move(fieldName)),
      dataType_(dataType),
      fieldKind_(fieldKind),
      size_(size),
      alignment_(IsNumericType(dataType) ? taRightJustify : taLeftJustify) {}

// Bytes the value takes in a record buffer: a String of size 20 takes 21, Bytes exactly its size,
// and Boolean 2. Types not listed here, such as blobs, take 0.
int TField::DataSize() const {
  switch (dataType_) {
    case TDataType::String:
      return size_ + 1;
    case TDataType::SmallInt:
    case TDataType::Word:
    case TDataType::Boolean:
      return 2;
    case TDataType::Integer:
    case TDataType::AutoInc:
    case TDataType::Date:
    case TDataType::Time:
      return 4;
    case TDataType::LargeInt:
    case TDataType::Float:
    case TDataType::Currency:
    case TDataType::DateTime:
      return 8;
    case TDataType::Bytes:
      return size_;
    default:
      return 0;
  }
}

bool TField::IsBlob() const {
  return dataType_ == TDataType::Blob || dataType_ == TDataType::Memo ||
         dataType_ == TDataType::Graphic || dataType_ == TDataType::FmtMemo;
}

const std::string& TField::DisplayLabel() const {
  return displayLabel_.empty() ? fieldName_ : displayLabel_;
}

// Only a data field bound by BindFields (fieldNo_ above 0) of an attached, modifiable dataset can
// be changed.
bool TField::CanModify() const {
  return fieldKind_ == fkData && fieldNo_ > 0 && !readOnly_ && dataset_ != nullptr &&
         dataset_->CanModify();
}

TDataSet& TField::CheckDataSet() const {
  if (dataset_ == nullptr) RaiseError(Name(), Format(msg::kFieldNoDataSet, {fieldName_}));
  return *dataset_;
}

// While Validate runs, reads come from the candidate buffer rather than the record, and a null
// candidate reads as null. A null destination only tests for a value; otherwise DataSize() bytes
// are copied.
bool TField::GetData(void* buffer) const {
  if (validating_) {
    if (validateBuffer_ == nullptr) return false;
    if (buffer != nullptr) std::memcpy(buffer, validateBuffer_, static_cast<size_t>(DataSize()));
    return true;
  }
  return CheckDataSet().GetFieldData(*this, buffer);
}

void TField::SetData(const void* buffer) {
  CheckDataSet().SetFieldData(*this, buffer);
}

bool TField::IsNull() const {
  return !GetData(nullptr);
}

// Passing null to SetFieldData is how a value is cleared.
void TField::Clear() {
  SetData(nullptr);
}

// Without a handler this does nothing. While OnValidate runs, GetData on this field sees the given
// buffer; the flag and buffer are reset on both paths.
void TField::Validate(const void* buffer) {
  if (!OnValidate) return;
  validating_ = true;
  validateBuffer_ = buffer;
  try {
    OnValidate(*this);
  } catch (...) {
    validating_ = false;
    validateBuffer_ = nullptr;
    throw;
  }
  validating_ = false;
  validateBuffer_ = nullptr;
}

void TField::Change() {
  if (OnChange) OnChange(*this);
}

void TField::FocusControl() {
  if (dataset_ == nullptr) return;
  TField* field = this;
  // info is the address of a local pointer to this field, which the answering control clears; the
  // result is not read back.
  dataset_->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
}

}  // namespace ruduv
