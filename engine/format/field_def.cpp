#include "format/field_def.h"

#include "locale/ascii_case.h"

namespace ruduv {
namespace {

constexpr std::string_view kNames[] = {"Unknown",  "String",   "SmallInt", "Word",     "Integer",
                                       "LargeInt", "Boolean",  "Float",    "Currency", "Date",
                                       "Time",     "DateTime", "AutoInc",  "Bytes",    "Blob",
                                       "Memo",     "Graphic",  "FmtMemo"};
constexpr int kCount = static_cast<int>(std::size(kNames));

}  // namespace

std::string_view DataTypeName(DataType type) {
  const auto code = static_cast<int>(type);
  return code < kCount ? kNames[code] : kNames[0];
}

bool DataTypeFromName(std::string_view name, DataType& type) {
  for (int code = 0; code < kCount; ++code) {
    if (EqualsAsciiIgnoringCase(name, kNames[code])) {
      type = static_cast<DataType>(code);
      return true;
    }
  }
  return false;
}

DataType DataTypeOf(FieldType type) {
  switch (type) {
    case FieldType::SmallInt:
      return DataType::SmallInt;
    case FieldType::Integer:
      return DataType::Integer;
    case FieldType::Boolean:
      return DataType::Boolean;
    case FieldType::Double:
      return DataType::Float;
    case FieldType::Currency:
      return DataType::Currency;
    case FieldType::Date:
      return DataType::Date;
    case FieldType::Time:
      return DataType::Time;
    case FieldType::DateTime:
      return DataType::DateTime;
    case FieldType::AutoInc:
      return DataType::AutoInc;
    case FieldType::SmallStr:
    case FieldType::String:
      return DataType::String;
    case FieldType::Blob:
      return DataType::Blob;
    case FieldType::Memo:
      return DataType::Memo;
    case FieldType::FmtMemo:
      return DataType::FmtMemo;
    case FieldType::Graphic:
      return DataType::Graphic;
    case FieldType::Unknown:
      break;
  }
  return DataType::Unknown;
}

FieldType EngineTypeOf(DataType type, int size) {
  switch (type) {
    case DataType::String:
      return size <= kShortStringLimit ? FieldType::SmallStr : FieldType::String;
    case DataType::SmallInt:
    case DataType::Word:
      return FieldType::SmallInt;
    case DataType::Integer:
      return FieldType::Integer;
    case DataType::Boolean:
      return FieldType::Boolean;
    case DataType::Float:
      return FieldType::Double;
    case DataType::Currency:
      return FieldType::Currency;
    case DataType::Date:
      return FieldType::Date;
    case DataType::Time:
      return FieldType::Time;
    case DataType::DateTime:
      return FieldType::DateTime;
    case DataType::AutoInc:
      return FieldType::AutoInc;
    case DataType::Blob:
      return FieldType::Blob;
    case DataType::Memo:
      return FieldType::Memo;
    case DataType::Graphic:
      return FieldType::Graphic;
    case DataType::FmtMemo:
      return FieldType::FmtMemo;
    default:
      return FieldType::Unknown;
  }
}

}  // namespace ruduv
