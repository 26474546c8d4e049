// Slots of record data blocks. A record data block holds one record's values,
// one slot per field in descriptor order, back to back without padding, so
// slots are read and written with memcpy whatever their alignment.
//
//   SmallInt, Boolean          2 bytes, signed / 0 false, all bits set true
//   Integer, Date, Time,       4 bytes, signed
//   AutoInc
//   Double, Currency, DateTime 8 bytes, IEEE 754
//   SmallStr                   declared size + 1 bytes, NUL-terminated text
//   String                     pointer to a NUL-terminated text, or null
//   BLOB, Memo, FmtMemo,       pointer to a byte block, or null, then its
//   Graphic                    32-bit signed length
//
// Every block owns its texts and byte blocks; copying a block copies them
// (TRuduvCursor::CopyRecordData).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "store/field_descriptor.h"

namespace ruduv {

template <class T>
inline T LoadSlot(const uint8_t* slot) noexcept {
  T value;
  std::memcpy(&value, slot, sizeof value);
  return value;
}

template <class T>
inline void StoreSlot(uint8_t* slot, T value) noexcept {
  std::memcpy(slot, &value, sizeof value);
}

inline char* LoadText(const uint8_t* slot) noexcept {
  return LoadSlot<char*>(slot);
}
inline void StoreText(uint8_t* slot, char* text) noexcept {
  StoreSlot(slot, text);
}

struct TBlobValue {
  uint8_t* data = nullptr;
  int32_t length = 0;
  // A BLOB-family value is empty without a block or with a length of 0 or less.
  bool Empty() const { return data == nullptr || length <= 0; }
};

inline TBlobValue LoadBlob(const uint8_t* slot) noexcept {
  return TBlobValue{LoadSlot<uint8_t*>(slot), LoadSlot<int32_t>(slot + sizeof(uint8_t*))};
}

inline void StoreBlob(uint8_t* slot, TBlobValue value) noexcept {
  StoreSlot(slot, value.data);
  StoreSlot(slot + sizeof(uint8_t*), value.length);
}

// The characters of a String or SmallStr field's value in `data`, or null for
// a null value: a String without text, a SmallStr of zero bytes only.
inline const char* StoredChars(const TRuduvField& field, const uint8_t* data) {
  const uint8_t* slot = data + field.offset;
  if (field.type == TFieldType::String) return LoadText(slot);
  const bool zero = std::all_of(slot, slot + field.slotSize, [](uint8_t b) { return b == 0; });
  return zero ? nullptr : reinterpret_cast<const char*>(slot);
}

}  // namespace ruduv
