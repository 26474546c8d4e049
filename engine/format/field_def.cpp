/*
 * Maps the framework's data types to and from their names and to and from the engine's field
 * types. Names come from one table indexed by the enum's code. The two type mappings are not
 * inverses: Word and the two string forms collapse in one direction, and LargeInt, Bytes and
 * Unknown all become Unknown.
 */
#include "format/field_def.h"

#include "locale/ascii_case.h"

namespace ruduv {
namespace {

// The table is indexed by TDataType code, so its order must match the enumerators.
constexpr std::string_view kNames[] = {"Unknown",  "String",   "SmallInt", "Word",     "Integer",
                                       "LargeInt", "Boolean",  "Float",    "Currency", "Date",
                                       "Time",     "DateTime", "AutoInc",  "Bytes",    "Blob",
                                       "Memo",     "Graphic",  "FmtMemo"};
constexpr int kCount = static_cast<int>(std::size(kNames));

}  // namespace

std::string_view DataTypeName(TDataType type) {
  const auto code = static_cast<int>(type);
  // Codes past the table give "Unknown" instead of reading out of bounds.
  return code < kCount ? kNames[code] : kNames[0];
}

bool DataTypeFromName(std::string_view name, TDataType& type) {
  for (int code = 0; code < kCount; ++code) {
    // The first name equal up to ASCII case wins, so "memo" gives Memo; an unknown name returns
    // false and leaves type unchanged.
    if (EqualsAsciiIgnoringCase(name, kNames[code])) {
      type = static_cast<TDataType>(code);
      return true;
    }
  }
  return false;
}

TDataType DataTypeOf(TFieldType type) {
  switch (type) {
    case TFieldType::SmallInt:
      return TDataType::SmallInt;
    case TFieldType::Integer:
      return TDataType::Integer;
    case TFieldType::Boolean:
      return TDataType::Boolean;
    case TFieldType::Double:
      return TDataType::Float;
    case TFieldType::Currency:
      return TDataType::Currency;
    case TFieldType::Date:
      return TDataType::Date;
    case TFieldType::Time:
      return TDataType::Time;
    case TFieldType::DateTime:
      return TDataType::DateTime;
    case TFieldType::AutoInc:
      return TDataType::AutoInc;
    case TFieldType::SmallStr:
    case TFieldType::String:
      // Both string forms become String; on the way back, EngineTypeOf picks the form from the
      // size.
      return TDataType::String;
    case TFieldType::Blob:
      return TDataType::Blob;
    case TFieldType::Memo:
      return TDataType::Memo;
    case TFieldType::FmtMemo:
      return TDataType::FmtMemo;
    case TFieldType::Graphic:
      return TDataType::Graphic;
    // Unknown falls out of the switch to the return below, as does any code not listed.
    case TFieldType::Unknown:
      break;
  }
  return TDataType::Unknown;
}

TFieldType EngineTypeOf(TDataType type, int size) {
  switch (type) {
    case TDataType::String:
      // A size equal to the limit is still SmallStr; one past it becomes String.
      return size <= kShortStringLimit ? TFieldType::SmallStr : TFieldType::String;
    case TDataType::SmallInt:
    // Word is stored as SmallInt, so DataTypeOf gives it back as SmallInt, not Word.
    case TDataType::Word:
      return TFieldType::SmallInt;
    case TDataType::Integer:
      return TFieldType::Integer;
    case TDataType::Boolean:
      return TFieldType::Boolean;
    case TDataType::Float:
      return TFieldType::Double;
    case TDataType::Currency:
      return TFieldType::Currency;
    case TDataType::Date:
      return TFieldType::Date;
    case TDataType::Time:
      return TFieldType::Time;
    case TDataType::DateTime:
      return TFieldType::DateTime;
    case TDataType::AutoInc:
      return TFieldType::AutoInc;
    case TDataType::Blob:
      return TFieldType::Blob;
    case TDataType::Memo:
      return TFieldType::Memo;
    case TDataType::Graphic:
      return TFieldType::Graphic;
    case TDataType::FmtMemo:
      return TFieldType::FmtMemo;
    // Unknown, LargeInt and Bytes come here.
    default:
      return TFieldType::Unknown;
  }
}

}  // namespace ruduv
