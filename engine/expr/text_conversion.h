// Texts and stored values of one field. TextToFieldValue reads a literal of a
// filter, or a key value given as text, into the stored form of a field;
// FieldValueText gives the text form of a stored value that LIKE matches.
// Both follow the current locale: decimal separator, short date format, long
// time format, upper-casing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/field_descriptor.h"
#include "store/record_store.h"

namespace ruduv {

// Writes the stored form of `text` for `field` into `slot` (slotSize bytes).
// The value the slot held is released first (a text or a byte block of the
// heap-held types) and the slot zero-filled; an empty text, or one that does
// not read as the field's type, leaves that all-zero value. Never fails.
//
//   SmallInt, Integer,  optional sign, then decimal digits, or hexadecimal digits
//   AutoInc             after "$" ("$10" is 16). Decimal values must lie in the
//                       signed 32-bit range; hexadecimal ones are a 32-bit pattern
//                       of at most 8 significant digits ("$FFFFFFFF" is -1), the
//                       sign applied after. SmallInt keeps the low 16 bits.
//   Boolean             true (all bits set) when the upper-cased text is TRUE,
//                       YES, T, 1 or the bytes C4 C0; otherwise false
//   Double, Currency    a number with the locale's decimal separator
//   Date, Time,         the locale's short date, its time, or a date and a time
//   DateTime
//   SmallStr            at most the declared size of characters, in place
//   String              a new zero-filled text of declared size + 1 holding at
//                       most the declared size of characters
//   Memo, FmtMemo       a new block of the first min(length, declared size)
//                       characters with that length; memos read from a file
//                       declare size 0, so their literals are empty blocks
//   Unknown, BLOB,      zero
//   Graphic
//
// Memory of texts and blocks comes from `store` (AllocValue) and goes back to
// it (ReleaseValue), as for every value of its record data blocks.
void TextToFieldValue(uint8_t* slot, std::string_view text, const TRuduvField& field,
                      const TRuduvCursor& store);

// The text form of the value in `slot`: numbers in decimal, "0.######" with
// the locale's decimal separator for Double and Currency, "Yes" or "No",
// dates and times in the locale's formats (empty for a Date or Time of 0 or
// less), texts as stored, "Not Found" for Unknown, BLOB and Graphic.
std::string FieldValueText(const TRuduvField& field, const uint8_t* slot);

// The text form of `field` in the current values of `entry`; empty for an
// entry without values (purged).
std::string FieldValueText(const TRuduvCursor& store, const TRuduvField& field,
                           const TRecordEntry* entry);

// For SmallStr, String, Memo and FmtMemo, the stored characters of the value
// in `slot`, read in place (valid while the value is), and true; false for
// the other types.
bool StoredText(const TRuduvField& field, const uint8_t* slot, std::string_view& text);

// The stored form of a literal for one field, held outside any record data
// block: a slot of the field's size filled by TextToFieldValue. Its text or
// block goes back to the store with it, so the store must outlive it.
class TFieldLiteral {
 public:
  TFieldLiteral(std::string_view text, const TRuduvField& field, const TRuduvCursor& store);
  ~TFieldLiteral();
  TFieldLiteral(TFieldLiteral&&) noexcept = default;
  TFieldLiteral& operator=(TFieldLiteral&&) = delete;

  // Stays where it is when the literal is moved.
  const uint8_t* Slot() const { return slot_.get(); }

 private:
  std::unique_ptr<uint8_t[]> slot_;
  const TRuduvField* field_;
  const TRuduvCursor* store_;
};

}  // namespace ruduv
