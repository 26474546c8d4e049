/*
 * Gives each engine field type its name, type letter and slot size from tables indexed by the
 * type's code. SlotSize and TypeLetter both compute SmallStr from its declared size, so its
 * entries in those tables are never read. Codes outside the tables fall back to the Unknown entry
 * or its value.
 */
#include "format/field_type.h"

#include "locale/ascii_case.h"

namespace ruduv {
namespace {

// All three tables are indexed by TFieldType code and must follow the order of the enumerators.
constexpr std::string_view kNames[kFieldTypeCount] = {
    "Unknown",  "SmallInt", "Integer",  "Boolean", "Double", "Currency", "Date",    "Time",
    "DateTime", "AutoInc",  "SmallStr", "String",  "BLOB",   "Memo",     "FmtMemo", "Graphic"};

constexpr char kLetters[kFieldTypeCount] = {'s', 'l', 'i', 'b', 'f', 'c', 'd', 'v',
                                            't', 'a', '0', 's', 'o', 'm', 'r', 'g'};

constexpr int kSlotSizes[kFieldTypeCount] = {0,
                                             2,
                                             4,
                                             2,
                                             8,
                                             8,
                                             4,
                                             4,
                                             8,
                                             4,
                                             0,
                                             kStringSlotSize,
                                             kBlobSlotSize,
                                             kBlobSlotSize,
                                             kBlobSlotSize,
                                             kBlobSlotSize};

}  // namespace

std::string_view FieldTypeName(TFieldType type) {
  const auto code = static_cast<int>(type);
  return code < kFieldTypeCount ? kNames[code] : kNames[0];
}

bool FieldTypeFromName(std::string_view name, TFieldType& type) {
  for (int code = 0; code < kFieldTypeCount; ++code) {
    // Matching ignores ASCII case, so "blob" finds BLOB; the first match wins and a miss returns
    // false.
    if (EqualsAsciiIgnoringCase(name, kNames[code])) {
      type = static_cast<TFieldType>(code);
      return true;
    }
  }
  return false;
}

bool IsRightAlignedType(TFieldType t) {
  return t == TFieldType::SmallInt || t == TFieldType::Integer || t == TFieldType::Double ||
         t == TFieldType::Currency || t == TFieldType::AutoInc;
}

int SlotSize(TFieldType type, int declaredSize) {
  // The slot is one byte longer than the declared size, for the terminator: declared 20 gives 21.
  if (type == TFieldType::SmallStr) return declaredSize + 1;
  const auto code = static_cast<int>(type);
  return code < kFieldTypeCount ? kSlotSizes[code] : 0;
}

char TypeLetter(TFieldType type, int declaredSize) {
  if (type == TFieldType::SmallStr) {
    // Sizes below 0 or above the limit give '0'.
    if (declaredSize < 0 || declaredSize > kShortStringLimit) return '0';
    // Sizes 0 to 9 give their digit and larger ones give letters from 'A': 10 gives 'A' and 12
    // gives 'C'.
    return static_cast<char>(declaredSize < 10 ? '0' + declaredSize : 'A' + declaredSize - 10);
  }
  const auto code = static_cast<int>(type);
  return code < kFieldTypeCount ? kLetters[code] : 's';
}

}  // namespace ruduv
