// The data-access framework's field data types and field definitions, and how
// they map to the engine's field types. A table created from definitions (the
// clear load mode) gets its description section from them.
#pragma once

#include <string>
#include <string_view>

#include "format/field_type.h"

namespace ruduv {

// The framework's data types of fields. Types the engine cannot store become
// Unknown fields.
enum class TDataType : uint8_t {
  Unknown,
  String,
  SmallInt,
  Word,
  Integer,
  LargeInt,
  Boolean,
  Float,
  Currency,
  Date,
  Time,
  DateTime,
  AutoInc,
  Bytes,
  Blob,
  Memo,
  Graphic,
  FmtMemo,
};

// The framework's name of a data type ("String", "Memo", ...).
std::string_view DataTypeName(TDataType type);
bool DataTypeFromName(std::string_view name, TDataType& type);

// The data type under which the dataset offers a field of an engine type.
TDataType DataTypeOf(TFieldType type);
// The engine type that stores a data type: strings up to 35 characters are
// SmallStr, longer ones String; Word is SmallInt; unmapped types are Unknown.
TFieldType EngineTypeOf(TDataType type, int size);

struct TFieldDef {
  std::string Name;
  TDataType Type = TDataType::Unknown;
  int Size = 0;
  bool Required = false;
};

}  // namespace ruduv
