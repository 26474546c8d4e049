// The engine's sixteen field types, their one-byte codes, their letters in a
// table file's description section and the size of their slot in a record
// data block.
//
// Slots hold values in place, except the heap-held types: a String slot holds
// a pointer to a NUL-terminated text (8 bytes here), and a BLOB, Memo, FmtMemo
// or Graphic slot a pointer to a byte block followed by its 32-bit signed
// length (8 + 4 bytes). The file format is the same whatever the pointer size.
#pragma once

#include <cstdint>
#include <string_view>

namespace ruduv {

enum class TFieldType : uint8_t {
  Unknown = 0,
  SmallInt = 1,
  Integer = 2,
  Boolean = 3,
  Double = 4,
  Currency = 5,
  Date = 6,
  Time = 7,
  DateTime = 8,
  AutoInc = 9,
  SmallStr = 10,
  String = 11,
  Blob = 12,
  Memo = 13,
  FmtMemo = 14,
  Graphic = 15,
};

inline constexpr int kFieldTypeCount = 16;
// Text fields of a declared size up to this are SmallStr, longer ones String.
inline constexpr int kShortStringLimit = 35;
// A String field's declared size when its letter carries no digits.
inline constexpr int kDefaultStringSize = 100;
// The longest text a String value of a table file may hold; a reader refuses
// longer ones, whatever the declared size.
inline constexpr int kMaxStringLength = 8191;

inline constexpr int kPointerSize = sizeof(void*);
inline constexpr int kStringSlotSize = kPointerSize;
inline constexpr int kBlobSlotSize = kPointerSize + 4;

// The engine's name of a type: "Unknown", "SmallInt", ..., "Graphic".
std::string_view FieldTypeName(TFieldType type);
// The type of an engine type name, ignoring case; false when there is none.
bool FieldTypeFromName(std::string_view name, TFieldType& type);

// String, BLOB, Memo, FmtMemo, Graphic: values held outside the record.
inline bool IsHeapType(TFieldType t) {
  return t >= TFieldType::String;
}
// BLOB, Memo, FmtMemo, Graphic: a pointer and a length.
inline bool IsBlobType(TFieldType t) {
  return t >= TFieldType::Blob;
}
// SmallInt, Integer, Double, Currency, AutoInc compare as right-aligned.
bool IsRightAlignedType(TFieldType t);

// The slot size of a type; for SmallStr the declared size + 1.
int SlotSize(TFieldType type, int declaredSize);
// The letter of the description section: SmallStr's is the base-36 digit of
// its declared size (0..35), Unknown is written as "s".
char TypeLetter(TFieldType type, int declaredSize);

}  // namespace ruduv
