// TField: one field of a dataset, as controls and applications see it. It holds
// no value itself: every read and write goes through its dataset
// (GetFieldData / SetFieldData), which answers from the record buffer that the
// dataset's state names.
//
// Native value forms, as GetData and SetData exchange them (DataSize bytes):
//   String              Size + 1 bytes, NUL-terminated Windows-1252 text
//   SmallInt, Boolean   2 bytes, signed; Boolean true has all bits set
//   Word                2 bytes, unsigned
//   Integer, AutoInc    4 bytes, signed
//   Date                4 bytes, day number (day 1 = 1 January of year 1)
//   Time                4 bytes, milliseconds since midnight
//   LargeInt            8 bytes, signed
//   Float, Currency     8-byte double
//   DateTime            8-byte double, day number * 86,400,000 + milliseconds
//   BLOB, Memo, FmtMemo, Graphic: no fixed data; read and written through the
//                       dataset's CreateBlobStream.
// Texts convert by the current locale. Text parsing errors are EGeneralError
// ("'x' is not a valid integer value"...); values outside a field's range are
// ERuduvError.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/component.h"
#include "data/dataset_types.h"
#include "data/variant.h"
#include "format/field_def.h"

namespace ruduv {

class TDataSet;
class TField;

// Gives the text of a field's value in place of the field's own: to show
// (`displayText`) or to edit.
using TFieldGetTextEvent =
    std::function<void(const TField& sender, std::string& text, bool displayText)>;

class TField : public TComponent {
 public:
  // A field named `fieldName` of the given type; Size counts the characters of
  // String fields and is 0 for most others. Numeric fields are right-justified.
  TField(std::string fieldName, ruduv::TDataType dataType, int size = 0,
         TFieldKind fieldKind = fkData);

  TDataSet* DataSet() const { return dataset_; }
  const std::string& FieldName() const { return fieldName_; }
  // Data fields: the 1-based position of the bound definition; calculated and
  // lookup fields: -1; 0 while unbound.
  int FieldNo() const { return fieldNo_; }
  ruduv::TDataType DataType() const { return dataType_; }
  TFieldKind FieldKind() const { return fieldKind_; }
  int Size() const { return size_; }
  int DataSize() const;
  bool IsBlob() const;
  // Calculated and lookup fields: the place of the field in the calculated-field
  // area (one has-value byte, then DataSize bytes).
  int Offset() const { return offset_; }

  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool value) { readOnly_ = value; }
  TAlignment Alignment() const { return alignment_; }
  void setAlignment(TAlignment value) { alignment_ = value; }
  // The display label; the field name when none was set.
  const std::string& DisplayLabel() const;
  void setDisplayLabel(std::string value) { displayLabel_ = std::move(value); }
  const std::string& DisplayName() const { return DisplayLabel(); }
  const std::string& DisplayFormat() const { return displayFormat_; }
  void setDisplayFormat(std::string value) { displayFormat_ = std::move(value); }
  const std::string& DefaultExpression() const { return defaultExpression_; }
  void setDefaultExpression(std::string value) { defaultExpression_ = std::move(value); }
  // A required data field must have a value when its record is posted
  // (TDataSet::Post), unless it is read-only.
  bool Required() const { return required_; }
  void setRequired(bool value) { required_ = value; }
  bool Visible() const { return visible_; }
  void setVisible(bool value) { visible_ = value; }

  // Lookup fields: the value of LookupResultField in the record of
  // LookupDataSet whose LookupKeyFields equal this dataset's KeyFields.
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void setLookupDataSet(TDataSet* value) { lookupDataSet_ = value; }
  const std::string& LookupKeyFields() const { return lookupKeyFields_; }
  void setLookupKeyFields(std::string value) { lookupKeyFields_ = std::move(value); }
  const std::string& LookupResultField() const { return lookupResultField_; }
  void setLookupResultField(std::string value) { lookupResultField_ = std::move(value); }
  const std::string& KeyFields() const { return keyFields_; }
  void setKeyFields(std::string value) { keyFields_ = std::move(value); }

  // A data field that is not read-only, of a dataset that can be modified.
  bool CanModify() const;

  // --- Values --------------------------------------------------------------
  bool IsNull() const;
  void Clear();
  std::string AsString() const;
  // The text of AsString, written into `text`. A String field's text is copied
  // without allocating once `text` has room for it: for a filter handler that
  // reads a field of every record.
  void ReadAsString(std::string& text) const;
  void setAsString(std::string_view text);
  int64_t AsInteger() const;
  void setAsInteger(int64_t value);
  double AsFloat() const;
  void setAsFloat(double value);
  bool AsBoolean() const;
  void setAsBoolean(bool value);
  double AsDateTime() const;  // the stored date-time form
  void setAsDateTime(double value);
  // Null when the field holds no value. Date, Time and DateTime fields give a
  // DateTime variant (a time alone falls on 30 December 1899).
  Variant Value() const;
  void setValue(const Variant& value);
  Variant AsVariant() const { return Value(); }
  void setAsVariant(const Variant& value) { setValue(value); }
  // The text to edit, and the text to show (display format applied).
  std::string Text() const { return GetText(false); }
  void setText(std::string_view text) { setAsString(text); }
  std::string DisplayText() const { return GetText(true); }

  // The native value (see the top of this file) into `buffer`, or only whether
  // there is one when `buffer` is null.
  bool GetData(void* buffer) const;
  // Writes the native value at `buffer`; null clears the field.
  void SetData(const void* buffer);
  // Runs OnValidate with `buffer` as the field's value while it runs.
  void Validate(const void* buffer);
  // Asks the controls bound to this field to take the focus.
  void FocusControl();

  std::function<void(TField&)> OnValidate;
  std::function<void(TField&)> OnChange;
  // Text and DisplayText come from it when it is set (BLOBs excepted).
  TFieldGetTextEvent OnGetText;

 private:
  friend class TDataSet;

  TDataSet& CheckDataSet() const;
  // Fires OnChange; the dataset calls it after a data write.
  void Change();
  std::string GetText(bool display) const;
  std::string BlobText() const;
  void setBlobText(std::string_view text);
  void CheckRange(int64_t value, int64_t low, int64_t high) const;
  void SetNumber(int64_t value);
  void SetDateTimeValue(double value);
  void SetTextValue(std::string_view text);

  TDataSet* dataset_ = nullptr;
  std::string fieldName_;
  ruduv::TDataType dataType_;
  TFieldKind fieldKind_;
  int size_;
  int fieldNo_ = 0;
  int offset_ = 0;
  bool readOnly_ = false;
  TAlignment alignment_ = taLeftJustify;
  std::string displayLabel_;
  std::string displayFormat_;
  std::string defaultExpression_;
  bool required_ = false;
  bool visible_ = true;
  TDataSet* lookupDataSet_ = nullptr;
  std::string lookupKeyFields_;
  std::string lookupResultField_;
  std::string keyFields_;
  bool defaultField_ = false;
  // While OnValidate runs: the value under validation (null for none).
  bool validating_ = false;
  const void* validateBuffer_ = nullptr;
};

}  // namespace ruduv
