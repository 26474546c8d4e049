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
enum class DataType : uint8_t {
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
std::string_view DataTypeName(DataType type);
bool DataTypeFromName(std::string_view name, DataType& type);

// The data type under which the dataset offers a field of an engine type.
DataType DataTypeOf(FieldType type);
// The engine type that stores a data type: strings up to 35 characters are
// SmallStr, longer ones String; Word is SmallInt; unmapped types are Unknown.
FieldType EngineTypeOf(DataType type, int size);

struct TFieldDef {
  std::string Name;
  DataType Type = DataType::Unknown;
  int Size = 0;
  bool Required = false;
};

}  // namespace ruduv
