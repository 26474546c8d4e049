/*
 * Converts between filter literal texts and the stored slot form of each engine field type,
 * following the current locale. TextToFieldValue releases the slot's heap value through the
 * cursor, zero-fills the slot, then parses the text by field type. StoredText and FieldValueText
 * read values back: the text types in place, the rest through locale formatting. TFieldLiteral
 * owns one slot outside record data and reruns TextToFieldValue with an empty text when destroyed,
 * so its value goes back to the same cursor that allocated it.
 */
#include "expr/text_conversion.h"

#include <algorithm>
#include <cstring>

#include "locale/locale.h"
#include "store/record_data.h"

namespace ruduv {
namespace {

// Returns the value of one hexadecimal digit in either case, or -1 for any other character; the
// caller rejects digits above 9 when reading decimal.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An optional sign, then decimal digits within the signed 32-bit range, or
// "$" and hexadecimal digits of a 32-bit pattern. Nothing else may follow.
bool ReadWholeNumber(std::string_view text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // Rejects a text that is only a sign or "$", such as "-" or "+$"; without this check the digit
  // loop would accept it as 0.
  if (i == text.size()) return false;
  const uint64_t limit = hex ? 0xFFFF'FFFFu : uint64_t{1} << 31;  // 2^31 for -2^31
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0 || (!hex && digit > 9)) return false;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // The limit is checked after each digit, so magnitude never goes past 16 times the limit and
    // cannot overflow 64 bits; "$100000000" fails at its ninth digit.
    if (magnitude > limit) return false;
  }
  // Decimal 2^31 is accepted only with a minus sign: "-2147483648" passes and "2147483648" is
  // rejected. Hexadecimal can reach 0xFFFFFFFF with either sign.
  if (!hex && !negative && magnitude == limit) return false;
  // Two's complement arithmetic on the pattern gives -2^31 and every other
  // value without overflow.
  auto pattern = static_cast<uint32_t>(magnitude);
  // Example: "-$1" gives pattern 1, which becomes 0xFFFFFFFF and reads as -1; "-2147483648" gives
  // 0x80000000, which negates to itself.
  if (negative) pattern = 0u - pattern;
  value = static_cast<int32_t>(pattern);
  return true;
}

bool IsTrueText(std::string_view text) {
  const std::string upper = CurrentLocale().UpperText(text);
  // The comparison follows the locale's upper-casing, so "yes" and "t" count as true; any other
  // non-empty text is false.
  return upper == "TRUE" || upper == "YES" || upper == "T" || upper == "1" || upper == "\xC4\xC0";
}

// Characters that a text field of declared size `declared` keeps of `text`.
size_t KeptLength(std::string_view text, int declared) {
  // A negative declared size keeps nothing.
  return std::min(text.size(), static_cast<size_t>(std::max(declared, 0)));
}

}  // namespace

void TextToFieldValue(uint8_t* slot, std::string_view text, const TRuduvField& field,
                      const TRuduvCursor& store) {
  // Every heap-held value is released, BLOB and Graphic included: the slot is
  // overwritten whatever its type.
  if (field.type == TFieldType::String)
    store.ReleaseValue(LoadText(slot));
  else if (IsBlobType(field.type))
    store.ReleaseValue(LoadBlob(slot).data);
  // The slot is zero-filled before parsing, so a failed parse leaves all-zero bytes rather than
  // the old value.
  std::memset(slot, 0, field.slotSize);
  // The destructor of TFieldLiteral passes the empty text to release its value without storing a
  // new one.
  if (text.empty()) return;

  const TLocale& locale = CurrentLocale();
  switch (field.type) {
    case TFieldType::SmallInt: {
      int32_t value = 0;
      // Only the low 16 bits are kept, with no range check: "70000" stores 4464.
      if (ReadWholeNumber(text, value)) StoreSlot(slot, static_cast<int16_t>(value & 0xFFFF));
      break;
    }
    case TFieldType::Integer:
    case TFieldType::AutoInc: {
      int32_t value = 0;
      if (ReadWholeNumber(text, value)) StoreSlot(slot, value);
      break;
    }
    case TFieldType::Boolean:
      // -1 sets every bit of the 16-bit value; FieldValueText treats any non-zero value as Yes.
      StoreSlot(slot, static_cast<int16_t>(IsTrueText(text) ? -1 : 0));
      break;
    case TFieldType::Double:
    case TFieldType::Currency: {
      double value = 0;
      if (locale.TextToFloat(text, value)) StoreSlot(slot, value);
      break;
    }
    case TFieldType::Date: {
      int32_t day = 0;
      if (locale.TextToDate(text, day)) StoreSlot(slot, day);
      break;
    }
    case TFieldType::Time: {
      int32_t ms = 0;
      if (locale.TextToTime(text, ms)) StoreSlot(slot, ms);
      break;
    }
    case TFieldType::DateTime: {
      double value = 0;
      if (locale.TextToDateTime(text, value)) StoreSlot(slot, value);
      break;
    }
    case TFieldType::SmallStr: {
      // The slot keeps room for the terminator whatever the declared size says.
      const int room = std::min<int>(field.declaredSize, field.slotSize - 1);
      // No terminator is copied; the zero-fill above leaves one at index room. Example: declared
      // 10 and slotSize 11 give room 10, so "abcdefghijkl" keeps "abcdefghij".
      std::memcpy(slot, text.data(), KeptLength(text, room));
      break;
    }
    case TFieldType::String: {
      const auto declared = static_cast<size_t>(std::max<int>(field.declaredSize, 0));
      // The block is declared + 1 bytes whatever the text's length, so the value always has room
      // for the full declared size plus a terminator.
      char* copy = store.AllocValue(declared + 1);
      std::memset(copy, 0, declared + 1);
      std::memcpy(copy, text.data(), std::min(text.size(), declared));
      StoreText(slot, copy);
      break;
    }
    case TFieldType::Memo:
    case TFieldType::FmtMemo: {
      // A declared size of 0 gives n of 0: a one-byte block that holds only the terminator and has
      // length 0.
      const size_t n = KeptLength(text, field.declaredSize);
      char* copy = store.AllocValue(n + 1);
      std::memcpy(copy, text.data(), n);
      copy[n] = '\0';
      StoreBlob(slot, TBlobValue{reinterpret_cast<uint8_t*>(copy), static_cast<int32_t>(n)});
      break;
    }
    case TFieldType::Unknown:
    case TFieldType::Blob:
    case TFieldType::Graphic:
      break;
  }
}

bool StoredText(const TRuduvField& field, const uint8_t* slot, std::string_view& text) {
  switch (field.type) {
    case TFieldType::SmallStr: {
      const auto* chars = reinterpret_cast<const char*>(slot);
      // Because strnlen is bounded by slotSize, reading stops at the slot's end even if the slot
      // holds no terminator.
      text = std::string_view(chars, strnlen(chars, field.slotSize));
      return true;
    }
    case TFieldType::String: {
      const char* chars = LoadText(slot);
      // A null text pointer, as in a zero-filled slot, reads as the empty text.
      text = chars == nullptr ? std::string_view() : std::string_view(chars);
      return true;
    }
    case TFieldType::Memo:
    case TFieldType::FmtMemo: {
      const TBlobValue value = LoadBlob(slot);
      text = value.Empty() ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(value.data),
                                              static_cast<size_t>(value.length));
      return true;
    }
    default:
      return false;
  }
}

std::string FieldValueText(const TRuduvField& field, const uint8_t* slot) {
  std::string_view stored;
  // The text types return a copy of their stored characters; only the other types go through
  // locale formatting.
  if (StoredText(field, slot, stored)) return std::string(stored);
  const TLocale& locale = CurrentLocale();
  switch (field.type) {
    case TFieldType::SmallInt:
      return std::to_string(LoadSlot<int16_t>(slot));
    case TFieldType::Integer:
    case TFieldType::AutoInc:
      return std::to_string(LoadSlot<int32_t>(slot));
    case TFieldType::Boolean:
      return LoadSlot<int16_t>(slot) != 0 ? "Yes" : "No";
    case TFieldType::Double:
    case TFieldType::Currency:
      return locale.FloatToText(LoadSlot<double>(slot));
    case TFieldType::Date: {
      const auto day = LoadSlot<int32_t>(slot);
      // A value of 0 or less reads as no date and gives the empty text; Time below does the same.
      return day > 0 ? locale.DateToText(day) : std::string();
    }
    case TFieldType::Time: {
      const auto ms = LoadSlot<int32_t>(slot);
      return ms > 0 ? locale.TimeToText(ms) : std::string();
    }
    case TFieldType::DateTime:
      return locale.DateTimeToText(LoadSlot<double>(slot));
    default:
      // Only Unknown, BLOB and Graphic get here, since the text types returned above.
      return "Not Found";
  }
}

std::string FieldValueText(const TRuduvCursor&, const TRuduvField& field,
                           const TRecordEntry* entry) {
  // A purged entry has no data block, so it gives the empty text instead of reading through a null
  // pointer.
  if (entry == nullptr || entry->data == nullptr) return std::string();
  return FieldValueText(field, entry->data + field.offset);
}

TFieldLiteral::TFieldLiteral(std::string_view text, const TRuduvField& field,
                             const TRuduvCursor& store)
    : slot_(std::make_unique<uint8_t[]>(field.slotSize)), field_(&field), store_(&store) {
  TextToFieldValue(slot_.get(), text, field, store);
}

// A moved-from literal holds a null slot_ and releases nothing, so the value is released only
// once, by its new owner.
TFieldLiteral::~TFieldLiteral() {
  // Converting the empty text releases the value and leaves zeros.
  if (slot_) TextToFieldValue(slot_.get(), {}, *field_, *store_);
}

}  // namespace ruduv
