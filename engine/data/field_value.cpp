// TField: values in every form (variant, text, number, date-time) converted to
// and from the native forms that the dataset reads and writes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/errors.h"
#include "base/messages.h"
#include "data/dataset.h"
#include "data/field.h"
#include "data/value_text.h"
#include "locale/ascii_case.h"
#include "locale/calendar.h"
#include "locale/locale.h"

namespace ruduv {
namespace {

// A field's native value, on the stack for all but long texts.
class NativeBuffer {
 public:
  // A size of zero or less still gets one byte, and more than 128 bytes go to the heap. The bytes
  // are zeroed, and SetTextValue relies on this for the terminator of a String.
  explicit NativeBuffer(int size) {
    const auto bytes = static_cast<size_t>(size > 0 ? size : 1);
    if (bytes > sizeof local_) {
      heap_ = std::make_unique<uint8_t[]>(bytes);
      data_ = heap_.get();
    }
    std::memset(data_, 0, bytes);
  }
  uint8_t* data() { return data_; }

 private:
  uint8_t local_[128];
  std::unique_ptr<uint8_t[]> heap_;
  uint8_t* data_ = local_;
};

template <class T>
T Load(const uint8_t* data) {
  // memcpy reads the value whatever the alignment of the record data.
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

[[noreturn]] void ConvertError(const char* pattern, std::string_view text,
                               std::string_view fieldName = {}) {
  // The pattern gets the text as its first argument and the field name, empty unless given, as its
  // second.
  throw EGeneralError(Format(pattern, {text, fieldName}));
}

// "t", "tr", "TRUE"... and "f", "fa", "False"...: a prefix of the word, any case.
bool IsPrefixOfIgnoringCase(std::string_view text, std::string_view word) {
  // Empty text never matches, and neither does text longer than the word: "tr" matches TRUE,
  // "trues" does not.
  return !text.empty() && text.size() <= word.size() &&
         EqualsAsciiIgnoringCase(text, word.substr(0, text.size()));
}

void SplitDateTime(double value, int32_t& day, int32_t& ms) {
  // floor puts values before day 0 on the previous day: -1 gives day -1 and 86,399,999 ms. A NaN
  // or a day outside int32 fails the comparison and raises the conversion error.
  const double whole = std::floor(value / kMsPerDay);
  if (!(whole >= INT32_MIN && whole <= INT32_MAX))
    throw EGeneralError(msg::kInvalidVariantConversion);
  day = static_cast<int32_t>(whole);
  ms = static_cast<int32_t>(value - whole * kMsPerDay);
}

}  // namespace

Variant TField::Value() const {
  // A BLOB's value is its whole content as a text, read through a blob stream.
  if (IsBlob()) return IsNull() ? Variant::Null() : Variant(BlobText());
  // Sized by DataSize, so a String field gets Size + 1 bytes.
  NativeBuffer buffer(DataSize());
  const uint8_t* data = buffer.data();
  if (!GetData(buffer.data())) return Variant::Null();
  switch (dataType_) {
    case TDataType::String:
      // strnlen stops at Size characters even when no NUL comes first.
      return Variant(
          std::string(reinterpret_cast<const char*>(data),
                      strnlen(reinterpret_cast<const char*>(data), static_cast<size_t>(size_))));
    case TDataType::SmallInt:
      return Variant(int64_t{Load<int16_t>(data)});
    case TDataType::Boolean:
      // Any nonzero value reads as true, not only the all-bits-set form.
      return Variant(Load<int16_t>(data) != 0);
    case TDataType::Word:
      return Variant(int64_t{Load<uint16_t>(data)});
    case TDataType::Integer:
    case TDataType::AutoInc:
      return Variant(int64_t{Load<int32_t>(data)});
    case TDataType::LargeInt:
      return Variant(Load<int64_t>(data));
    case TDataType::Float:
      return Variant(Load<double>(data));
    case TDataType::Currency:
      return Variant::Currency(Load<double>(data));
    case TDataType::Date:
      return Variant::DateTime(static_cast<double>(Load<int32_t>(data)) * kMsPerDay);
    case TDataType::Time:
      // A time alone is placed on the day kDay18991230, with its milliseconds added.
      return Variant::DateTime(static_cast<double>(kDay18991230) * kMsPerDay + Load<int32_t>(data));
    case TDataType::DateTime:
      return Variant::DateTime(Load<double>(data));
    default:
      return Variant::Null();
  }
}

std::string TField::AsString() const {
  const Variant value = Value();
  if (value.IsNull()) return {};
  // Dates and times alone show only their own part.
  if (dataType_ == TDataType::Date || dataType_ == TDataType::Time) {
    int32_t day = 0;
    int32_t ms = 0;
    // The variant holds the combined form, so it is split back into the day and the milliseconds.
    SplitDateTime(value.ToDateTime(), day, ms);
    return dataType_ == TDataType::Date ? CurrentLocale().DateToText(day)
                                        : CurrentLocale().TimeToText(ms);
  }
  return value.ToString();
}

void TField::ReadAsString(std::string& text) const {
  // The other types take the AsString path, which builds a new string on each call.
  if (dataType_ != TDataType::String) {
    text = AsString();
    return;
  }
  // GetData writes straight into the string's bytes, which are then cut at the first NUL or at
  // Size; with no value the string ends empty.
  text.resize(static_cast<size_t>(DataSize()));
  if (!GetData(text.data())) text.clear();
  text.resize(strnlen(text.data(), static_cast<size_t>(size_)));
}

int64_t TField::AsInteger() const {
  const Variant value = Value();
  return value.IsNull() ? 0 : value.ToInteger();
}

double TField::AsFloat() const {
  const Variant value = Value();
  return value.IsNull() ? 0 : value.ToDouble();
}

bool TField::AsBoolean() const {
  const Variant value = Value();
  return value.IsNull() ? false : value.ToBoolean();
}

double TField::AsDateTime() const {
  const Variant value = Value();
  return value.IsNull() ? 0 : value.ToDateTime();
}

void TField::setAsInteger(int64_t value) {
  setValue(Variant(value));
}

void TField::setAsFloat(double value) {
  setValue(Variant(value));
}

void TField::setAsBoolean(bool value) {
  setValue(Variant(value));
}

void TField::setAsDateTime(double value) {
  setValue(Variant::DateTime(value));
}

void TField::setValue(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) {
    Clear();
    return;
  }
  // A text goes through the field's own reading of texts, with its messages.
  if (value.Type() == varString && dataType_ != TDataType::String && !IsBlob()) {
    setAsString(value.ToString());
    return;
  }
  switch (dataType_) {
    case TDataType::String:
      SetTextValue(value.ToString());
      return;
    case TDataType::Blob:
    case TDataType::Memo:
    case TDataType::Graphic:
    case TDataType::FmtMemo:
      setBlobText(value.ToString());
      return;
    case TDataType::SmallInt:
    case TDataType::Word:
    case TDataType::Integer:
    case TDataType::LargeInt:
    case TDataType::AutoInc:
      // SetNumber checks the result of ToInteger against the field's range before it is stored.
      SetNumber(value.ToInteger());
      return;
    case TDataType::Boolean: {
      // true is stored as -1, the all-bits-set form.
      const int16_t native = value.ToBoolean() ? int16_t{-1} : int16_t{0};
      SetData(&native);
      return;
    }
    case TDataType::Float:
    case TDataType::Currency: {
      const double native = value.ToDouble();
      SetData(&native);
      return;
    }
    case TDataType::Date:
    case TDataType::Time:
    case TDataType::DateTime:
      // The variant's date-time is reduced to the part that the field keeps.
      SetDateTimeValue(value.ToDateTime());
      return;
    default:
      throw EGeneralError(msg::kInvalidVariantConversion);
  }
}

void TField::setAsString(std::string_view text) {
  if (dataType_ == TDataType::String) {
    SetTextValue(text);
    return;
  }
  if (IsBlob()) {
    setBlobText(text);
    return;
  }
  // Only the other types reach this point, and for them an empty text clears the field; a String
  // field stores an empty text, and a BLOB is written empty.
  if (text.empty()) {
    Clear();
    return;
  }
  const TLocale& locale = CurrentLocale();
  switch (dataType_) {
    case TDataType::SmallInt:
    case TDataType::Word:
    case TDataType::Integer:
    case TDataType::LargeInt:
    case TDataType::AutoInc: {
      int64_t value = 0;
      // The text is parsed to 64 bits first; SetNumber then checks the field's own range.
      if (!TextToInteger(text, value)) ConvertError(msg::kInvalidInteger, text);
      SetNumber(value);
      return;
    }
    case TDataType::Boolean:
      // "t" and "FALSE" are both accepted in any case; of these messages, only this one names the
      // field.
      if (IsPrefixOfIgnoringCase(text, "TRUE"))
        setValue(Variant(true));
      else if (IsPrefixOfIgnoringCase(text, "FALSE"))
        setValue(Variant(false));
      else
        ConvertError(msg::kInvalidBoolean, text, fieldName_);
      return;
    case TDataType::Float:
    case TDataType::Currency: {
      double value = 0;
      if (!locale.TextToFloat(text, value)) ConvertError(msg::kInvalidFloat, text);
      SetData(&value);
      return;
    }
    case TDataType::Date: {
      int32_t day = 0;
      if (!locale.TextToDate(text, day)) ConvertError(msg::kInvalidDate, text);
      SetData(&day);
      return;
    }
    case TDataType::Time: {
      int32_t ms = 0;
      if (!locale.TextToTime(text, ms)) ConvertError(msg::kInvalidTime, text);
      SetData(&ms);
      return;
    }
    case TDataType::DateTime: {
      double value = 0;
      if (!locale.TextToDateTime(text, value)) ConvertError(msg::kInvalidDateTime, text);
      SetData(&value);
      return;
    }
    default:
      throw EGeneralError(msg::kInvalidVariantConversion);
  }
}

void TField::CheckRange(int64_t value, int64_t low, int64_t high) const {
  // For example, 70,000 into a SmallInt fails against -32,768..32,767; the message carries the
  // display name and all three numbers.
  if (value < low || value > high)
    RaiseError({}, Format(msg::kFieldRangeError, {DisplayName()}, {value, low, high}));
}

void TField::SetNumber(int64_t value) {
  switch (dataType_) {
    case TDataType::SmallInt: {
      CheckRange(value, INT16_MIN, INT16_MAX);
      const auto native = static_cast<int16_t>(value);
      SetData(&native);
      return;
    }
    case TDataType::Word: {
      CheckRange(value, 0, UINT16_MAX);
      const auto native = static_cast<uint16_t>(value);
      SetData(&native);
      return;
    }
    case TDataType::Integer:
    case TDataType::AutoInc: {
      CheckRange(value, INT32_MIN, INT32_MAX);
      const auto native = static_cast<int32_t>(value);
      SetData(&native);
      return;
    }
    // Of the callers here, only LargeInt reaches this branch, and its 8 bytes are written as they
    // are.
    default:
      SetData(&value);
      return;
  }
}

void TField::SetDateTimeValue(double value) {
  int32_t day = 0;
  int32_t ms = 0;
  // For example, 2 * 86,400,000 + 3,600,000 stores day 2 in a Date field and 3,600,000 ms in a
  // Time field; a DateTime field keeps the double.
  switch (dataType_) {
    case TDataType::Date:
      SplitDateTime(value, day, ms);
      SetData(&day);
      return;
    case TDataType::Time:
      SplitDateTime(value, day, ms);
      SetData(&ms);
      return;
    default:
      SetData(&value);
      return;
  }
}

void TField::SetTextValue(std::string_view text) {
  NativeBuffer buffer(DataSize());
  // Text longer than Size is cut: with Size 5, "abcdefg" stores "abcde" followed by the zeroed
  // terminator byte.
  const size_t length = std::min(text.size(), static_cast<size_t>(size_));
  std::memcpy(buffer.data(), text.data(), length);
  SetData(buffer.data());
}

std::string TField::BlobText() const {
  std::unique_ptr<TStream> stream =
      CheckDataSet().CreateBlobStream(const_cast<TField&>(*this), bmRead);
  if (!stream) return {};
  // The string is sized from the stream, then cut to the bytes actually read.
  std::string text(stream->Size(), '\0');
  stream->Seek(0);
  text.resize(stream->Read(text.data(), text.size()));
  return text;
}

void TField::setBlobText(std::string_view text) {
  std::unique_ptr<TStream> stream = CheckDataSet().CreateBlobStream(*this, bmWrite);
  // Without a stream the text cannot be stored, so the conversion error is raised.
  if (!stream) throw EGeneralError(msg::kInvalidVariantConversion);
  stream->Write(text.data(), text.size());
  // Closing the stream stores the value.
  stream.reset();
}

std::string TField::GetText(bool display) const {
  if (IsBlob()) {
    // The edit text of a BLOB is its whole content, and OnGetText is never consulted for BLOBs.
    if (!display) return AsString();
    // "(Memo)" for an empty memo, "(MEMO)" for one with text.
    std::string name(ruduv::DataTypeName(dataType_));
    if (!IsNull())
      for (char& c : name) c = AsciiUpper(c);
    return "(" + name + ")";
  }
  if (OnGetText) {
    // The text starts empty, so a handler that writes nothing gives an empty text.
    std::string text;
    OnGetText(*this, text, display);
    return text;
  }
  if (!display) return AsString();
  // With no value the shown text is empty, whatever the format.
  if (IsNull()) return {};
  switch (dataType_) {
    case TDataType::SmallInt:
    case TDataType::Word:
    case TDataType::Integer:
    case TDataType::LargeInt:
    case TDataType::AutoInc:
    case TDataType::Float:
      // With a display format, integers too are formatted as a double from AsFloat.
      return displayFormat_.empty() ? AsString() : FormatFloat(displayFormat_, AsFloat());
    case TDataType::Currency:
      // Without a format of its own a currency shows two decimals.
      return FormatFloat(displayFormat_.empty() ? "0.00" : displayFormat_, AsFloat());
    case TDataType::Date:
    case TDataType::Time:
    case TDataType::DateTime: {
      if (displayFormat_.empty()) return AsString();
      int32_t day = 0;
      int32_t ms = 0;
      // The display format is applied to the day and millisecond parts of the stored value.
      SplitDateTime(AsDateTime(), day, ms);
      return CurrentLocale().FormatDateTime(displayFormat_, day, ms);
    }
    default:
      return AsString();
  }
}

}  // namespace ruduv
