// Literal texts to stored values and stored values to texts, per field type,
// in an Italian and an American locale; and who owns the texts and blocks.
#include "expr/text_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "locale/calendar.h"
#include "store/record_data.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using namespace std::string_literals;

// Builds a descriptor named F whose slotSize comes from SlotSize for the type and declared size.
// The declared size is what truncation and the Memo size-0 rows in the tables below depend on.
TRuduvField Field(TFieldType type, int declaredSize = 0) {
  TRuduvField field;
  field.name = "F";
  field.type = type;
  field.declaredSize = static_cast<int16_t>(declaredSize);
  field.slotSize = static_cast<uint16_t>(SlotSize(type, declaredSize));
  return field;
}

double Day(int year, int month, int day) {
  return DayNumber(year, month, day);
}

double Ms(int hour, int minute, int second) {
  return TimeMs(hour, minute, second, 0);
}

// A DateTime value: the day number scaled by kMsPerDay plus the time in milliseconds, the form the
// DateTime rows store and compare as a double.
double Stamp(int year, int month, int day, int hour, int minute) {
  return DayNumber(year, month, day) * double(kMsPerDay) + TimeMs(hour, minute, 0, 0);
}

// A slot big enough for any field of these tests, zero-filled.
struct Slot {
  // Zero-initialized, so a slot used without a memset holds no reference for TextToFieldValue to
  // release.
  uint8_t bytes[64] = {};
};

// What a slot holds, read back by the field's type: a number, or the text of
// a String or BLOB-family value ("<null>" without a reference).
struct Stored {
  // Stays 0 for text types, and text stays empty for number types, so a row's unused expectation
  // must be 0 or empty.
  double number = 0;
  std::string text;
};

// Picks the width by type: 16 bits for SmallInt and Boolean, 32 for Integer, AutoInc, Date and
// Time, and a double for Double, Currency and DateTime. SmallStr is read inline up to its NUL,
// String through its text pointer, and every other type as a block with an explicit length, so
// embedded NULs survive.
Stored Read(const TRuduvField& field, const uint8_t* slot) {
  Stored out;
  switch (field.type) {
    case TFieldType::SmallInt:
    case TFieldType::Boolean:
      out.number = LoadSlot<int16_t>(slot);
      break;
    case TFieldType::Integer:
    case TFieldType::AutoInc:
    case TFieldType::Date:
    case TFieldType::Time:
      out.number = LoadSlot<int32_t>(slot);
      break;
    case TFieldType::Double:
    case TFieldType::Currency:
    case TFieldType::DateTime:
      out.number = LoadSlot<double>(slot);
      break;
    case TFieldType::SmallStr:
      out.text = reinterpret_cast<const char*>(slot);
      break;
    case TFieldType::String:
      // <null> keeps a missing reference apart from an empty text, which is what tells conv-4.6
      // from conv-4.7.
      out.text = LoadText(slot) == nullptr ? "<null>" : LoadText(slot);
      break;
    default: {
      const TBlobValue value = LoadBlob(slot);
      out.text = value.data == nullptr
                     ? "<null>"
                     : std::string(reinterpret_cast<const char*>(value.data), value.length);
    }
  }
  return out;
}

struct ConvertCase {
  const char* id;
  const char* locale;
  TFieldType type;
  int declared;
  std::string text;
  double number;     // the stored number, for the number, date and time types
  std::string held;  // the stored text, for the text types
};

// One store is shared by all rows and owns what the conversions allocate. The locale is switched
// per row, before the field and slot are built.
void RunConversions(const std::vector<ConvertCase>& cases) {
  TRuduvCursor store;
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + ": '" + c.text + "' in " + c.locale);
    testing::ScopedLocale locale(c.locale);
    const TRuduvField field = Field(c.type, c.declared);
    Slot slot;
    std::memset(slot.bytes, 0x5A, sizeof slot.bytes);  // every byte of the slot is written
    std::memset(slot.bytes, 0, 12);                    // no stale reference to release
    TextToFieldValue(slot.bytes, c.text, field, store);
    const Stored got = Read(field, slot.bytes);
    EXPECT_EQ(got.number, c.number);
    EXPECT_EQ(got.text, c.held);
    if (field.type == TFieldType::SmallStr) {
      for (size_t i = got.text.size(); i < field.slotSize; ++i)
        EXPECT_EQ(slot.bytes[i], 0) << "byte " << i;
    }
    TextToFieldValue(slot.bytes, "", field, store);  // releases the value
  }
}

// Decimal takes an optional sign; hexadecimal follows $ with the sign before it, so $10 is 16 and
// -$10 is -16. $FFFFFFFF wraps to -1 in 32 bits, and $000000010 still fits after its leading zero
// while $100000000 does not. A failed conversion stores 0 rather than raising. SmallInt takes the
// low 16 bits, so 70000 - 65536 = 4464, but 2147483648 already fails as an Integer and gives 0.
TEST(TextToFieldValue, WholeNumbers) {
  RunConversions({
      {"conv-1.1", "it_IT", TFieldType::Integer, 0, "123", 123, ""},
      {"conv-1.2", "it_IT", TFieldType::Integer, 0, "-5", -5, ""},
      {"conv-1.3", "it_IT", TFieldType::Integer, 0, "+7", 7, ""},
      {"conv-1.4", "it_IT", TFieldType::Integer, 0, "$10", 16, ""},
      {"conv-1.5", "it_IT", TFieldType::Integer, 0, "$7fffFFFF", 2147483647, ""},
      {"conv-1.6", "it_IT", TFieldType::Integer, 0, "$FFFFFFFF", -1, ""},
      {"conv-1.7", "it_IT", TFieldType::Integer, 0, "$000000010", 16, ""},
      {"conv-1.8", "it_IT", TFieldType::Integer, 0, "-$10", -16, ""},
      {"conv-1.9", "it_IT", TFieldType::Integer, 0, "2147483647", 2147483647, ""},
      {"conv-1.10", "it_IT", TFieldType::Integer, 0, "-2147483648", -2147483648.0, ""},
      // Out of the 32-bit range, or not a whole number: zero.
      {"conv-1.11", "it_IT", TFieldType::Integer, 0, "2147483648", 0, ""},
      {"conv-1.12", "it_IT", TFieldType::Integer, 0, "-2147483649", 0, ""},
      {"conv-1.13", "it_IT", TFieldType::Integer, 0, "$100000000", 0, ""},
      {"conv-1.14", "it_IT", TFieldType::Integer, 0, "99999999999999999999999", 0, ""},
      {"conv-1.15", "it_IT", TFieldType::Integer, 0, "abc", 0, ""},
      {"conv-1.16", "it_IT", TFieldType::Integer, 0, "12,5", 0, ""},
      {"conv-1.17", "it_IT", TFieldType::Integer, 0, "10-5", 0, ""},
      {"conv-1.18", "it_IT", TFieldType::Integer, 0, " 1", 0, ""},
      {"conv-1.19", "it_IT", TFieldType::Integer, 0, "$", 0, ""},
      {"conv-1.20", "it_IT", TFieldType::Integer, 0, "-", 0, ""},
      {"conv-1.21", "it_IT", TFieldType::Integer, 0, "$1G", 0, ""},
      {"conv-1.22", "it_IT", TFieldType::AutoInc, 0, "42", 42, ""},
      // SmallInt keeps the low 16 bits.
      {"conv-1.23", "it_IT", TFieldType::SmallInt, 0, "-2", -2, ""},
      {"conv-1.24", "it_IT", TFieldType::SmallInt, 0, "70000", 4464, ""},
      {"conv-1.25", "it_IT", TFieldType::SmallInt, 0, "$FFFF", -1, ""},
      {"conv-1.26", "it_IT", TFieldType::SmallInt, 0, "2147483648", 0, ""},
  });
}

// True is stored as -1 and false as 0. The whole text must match, with no trimming, and case is
// ignored under the locale, so true with a trailing space, Y and si all give 0.
TEST(TextToFieldValue, Booleans) {
  RunConversions({
      {"conv-2.1", "it_IT", TFieldType::Boolean, 0, "TRUE", -1, ""},
      {"conv-2.2", "it_IT", TFieldType::Boolean, 0, "yes", -1, ""},
      {"conv-2.3", "it_IT", TFieldType::Boolean, 0, "t", -1, ""},
      {"conv-2.4", "it_IT", TFieldType::Boolean, 0, "1", -1, ""},
      {"conv-2.5", "it_IT", TFieldType::Boolean, 0, "\xC4\xC0", -1, ""},
      {"conv-2.6", "it_IT", TFieldType::Boolean, 0, "\xE4\xE0", -1, ""},  // upper-cased to C4 C0
      {"conv-2.7", "it_IT", TFieldType::Boolean, 0, "si", 0, ""},
      {"conv-2.8", "it_IT", TFieldType::Boolean, 0, "0", 0, ""},
      {"conv-2.9", "it_IT", TFieldType::Boolean, 0, "true ", 0, ""},
      {"conv-2.10", "it_IT", TFieldType::Boolean, 0, "Y", 0, ""},
      {"conv-2.11", "it_IT", TFieldType::Boolean, 0, "FALSE", 0, ""},
  });
}

// The decimal separator and the date and time order come from the locale: it_IT reads 12,5 and
// day/month/year, en_US reads 12.5 and month/day/year with AM/PM, and the other form gives 0.
// Overflow, an impossible date such as 31/02, or hour 25 also give 0, and a DateTime with only a
// time lands on 30/12/1899.
TEST(TextToFieldValue, RealNumbersDatesAndTimes) {
  const double born = Day(1990, 12, 25);
  RunConversions({
      {"conv-3.1", "it_IT", TFieldType::Double, 0, "12,5", 12.5, ""},
      {"conv-3.2", "it_IT", TFieldType::Double, 0, "12.5", 0, ""},
      {"conv-3.3", "it_IT", TFieldType::Double, 0, "-1,5e3", -1500, ""},
      {"conv-3.4", "it_IT", TFieldType::Double, 0, "1e999", 0, ""},
      {"conv-3.5", "en_US", TFieldType::Currency, 0, "12.5", 12.5, ""},
      {"conv-3.6", "en_US", TFieldType::Currency, 0, "12,5", 0, ""},
      {"conv-3.7", "it_IT", TFieldType::Date, 0, "25/12/1990", born, ""},
      {"conv-3.8", "en_US", TFieldType::Date, 0, "25/12/1990", 0, ""},
      {"conv-3.9", "en_US", TFieldType::Date, 0, "12/25/1990", born, ""},
      {"conv-3.10", "it_IT", TFieldType::Date, 0, "31/02/1990", 0, ""},
      {"conv-3.11", "it_IT", TFieldType::Time, 0, "10:30", Ms(10, 30, 0), ""},
      {"conv-3.12", "it_IT", TFieldType::Time, 0, "10:30:15", Ms(10, 30, 15), ""},
      {"conv-3.13", "en_US", TFieldType::Time, 0, "1:05 PM", Ms(13, 5, 0), ""},
      {"conv-3.14", "it_IT", TFieldType::Time, 0, "25:00", 0, ""},
      {"conv-3.15", "it_IT", TFieldType::DateTime, 0, "25/12/1990 10:30",
       Stamp(1990, 12, 25, 10, 30), ""},
      {"conv-3.16", "en_US", TFieldType::DateTime, 0, "12/25/1990 10:30 AM",
       Stamp(1990, 12, 25, 10, 30), ""},
      {"conv-3.17", "it_IT", TFieldType::DateTime, 0, "10:30", Stamp(1899, 12, 30, 10, 30), ""},
      {"conv-3.18", "it_IT", TFieldType::DateTime, 0, "x", 0, ""},
  });
}

// SmallStr, String and the memo types keep at most the declared size, so 5 turns abcdefg into
// abcde and 2 turns abc into ab. An empty literal leaves String and Memo with no reference, and
// Blob and Graphic take no literal at all.
TEST(TextToFieldValue, Texts) {
  RunConversions({
      {"conv-4.1", "it_IT", TFieldType::SmallStr, 5, "ab", 0, "ab"},
      {"conv-4.2", "it_IT", TFieldType::SmallStr, 5, "abcdefg", 0, "abcde"},
      {"conv-4.3", "it_IT", TFieldType::SmallStr, 5, "", 0, ""},
      {"conv-4.4", "it_IT", TFieldType::String, 5, "abcdefg", 0, "abcde"},
      {"conv-4.5", "it_IT", TFieldType::String, 50, "Barolo", 0, "Barolo"},
      {"conv-4.6", "it_IT", TFieldType::String, 50, "", 0, "<null>"},
      // A String declared with size 0 holds an empty text, not no text.
      {"conv-4.7", "it_IT", TFieldType::String, 0, "abc", 0, ""},
      // Memos read from a file declare size 0: the literal is an empty block.
      {"conv-4.8", "it_IT", TFieldType::Memo, 0, "abc", 0, ""},
      {"conv-4.9", "it_IT", TFieldType::Memo, 10, "abc", 0, "abc"},
      {"conv-4.10", "it_IT", TFieldType::FmtMemo, 2, "abc", 0, "ab"},
      {"conv-4.11", "it_IT", TFieldType::Memo, 10, "", 0, "<null>"},
      {"conv-4.12", "it_IT", TFieldType::Blob, 0, "abc", 0, "<null>"},
      {"conv-4.13", "it_IT", TFieldType::Graphic, 0, "abc", 0, "<null>"},
  });
}

// Tells the two empty Memo results apart: a declared size of 0 gives a non-null block of length 0,
// while the empty literal releases it and leaves no reference.
TEST(TextToFieldValue, EmptyMemoLiteralIsAHeldBlockOfLengthZero) {
  testing::ScopedLocale locale("it_IT");
  TRuduvCursor store;
  const TRuduvField field = Field(TFieldType::Memo);
  Slot slot;
  TextToFieldValue(slot.bytes, "abc", field, store);
  const TBlobValue value = LoadBlob(slot.bytes);
  EXPECT_NE(value.data, nullptr);
  EXPECT_EQ(value.length, 0);
  TextToFieldValue(slot.bytes, "", field, store);
  EXPECT_EQ(LoadBlob(slot.bytes).data, nullptr);
}

// The sanitizer build's leak check fails these if a replaced value is lost,
// and its address check if a value is released that the store does not own.
TEST(TextToFieldValue, ReleasesTheValueItReplaces) {
  testing::ScopedLocale locale("it_IT");
  TRuduvCursor store;
  // Each slot starts with a value from store.AllocValue, so the store owns what gets released. The
  // reference is then replaced twice and cleared, and the first pointer-sized bytes must read null
  // for text and block types alike.
  for (const TFieldType type : {TFieldType::String, TFieldType::Memo, TFieldType::FmtMemo,
                                TFieldType::Blob, TFieldType::Graphic}) {
    SCOPED_TRACE(std::string(FieldTypeName(type)));
    const TRuduvField field = Field(type, 10);
    Slot slot;
    if (type == TFieldType::String) {
      char* text = store.AllocValue(4);
      std::memcpy(text, "old", 4);
      StoreText(slot.bytes, text);
    } else {
      StoreBlob(slot.bytes, TBlobValue{reinterpret_cast<uint8_t*>(store.AllocValue(3)), 3});
    }
    TextToFieldValue(slot.bytes, "new", field, store);
    TextToFieldValue(slot.bytes, "newer", field, store);
    TextToFieldValue(slot.bytes, "", field, store);
    EXPECT_EQ(LoadSlot<void*>(slot.bytes), nullptr);
  }
}

// Here the value being replaced came from Load, not from AllocValue. The slot is found from the
// first entry's data plus the field's offset, and the new text must replace the loaded one.
TEST(TextToFieldValue, ReplacesAValueLoadedFromAFile) {
  testing::ScopedLocale locale("it_IT");
  TRuduvCursor store;
  std::vector<uint8_t> body = {4};  // a String value: its length, then its characters
  testing::PutInt32(body, 6);
  testing::PutText(body, "Barolo");
  ASSERT_TRUE(testing::Load(testing::PlainStream({"XXX.VINO s50"}, 1, body), store).ok);
  const TRuduvField& field = *store.DescriptorByName("VINO");
  uint8_t* slot = store.EntryAt(0)->data + field.offset;
  TextToFieldValue(slot, "Barbaresco", field, store);
  EXPECT_STREQ(LoadText(slot), "Barbaresco");
}

// Boolean prints Yes for any nonzero value, and Double and Date follow the locale's separator and
// order. Date and Time print nothing for 0, and Date prints nothing for -1 too. A DateTime of 0 or
// NaN prints 30/12/1899, the en_US row at midnight prints the date alone, and Unknown, Blob and
// Graphic give Not Found.
TEST(FieldValueText, EveryType) {
  const struct {
    const char* id;
    const char* locale;
    TFieldType type;
    double number;     // stored in the type's own form
    const char* text;  // SmallStr, String, Memo: the stored text; null for none
    std::string expected;
  } cases[] = {
      {"text-1.1", "it_IT", TFieldType::SmallInt, -2, nullptr, "-2"},
      {"text-1.2", "it_IT", TFieldType::Integer, 2147483647, nullptr, "2147483647"},
      {"text-1.3", "it_IT", TFieldType::AutoInc, 5, nullptr, "5"},
      {"text-1.4", "it_IT", TFieldType::Boolean, -1, nullptr, "Yes"},
      {"text-1.5", "en_US", TFieldType::Boolean, 1, nullptr, "Yes"},
      {"text-1.6", "it_IT", TFieldType::Boolean, 0, nullptr, "No"},
      {"text-1.7", "it_IT", TFieldType::Double, 12.5, nullptr, "12,5"},
      {"text-1.8", "en_US", TFieldType::Double, 12.5, nullptr, "12.5"},
      {"text-1.9", "it_IT", TFieldType::Double, 1.0 / 3, nullptr, "0,333333"},
      {"text-1.10", "it_IT", TFieldType::Currency, 1e7, nullptr, "10000000"},
      {"text-1.11", "en_US", TFieldType::Currency, -0.5, nullptr, "-0.5"},
      {"text-1.12", "it_IT", TFieldType::Date, Day(1990, 12, 25), nullptr, "25/12/1990"},
      {"text-1.13", "en_US", TFieldType::Date, Day(1990, 12, 25), nullptr, "12/25/1990"},
      {"text-1.14", "it_IT", TFieldType::Date, 0, nullptr, ""},
      {"text-1.15", "it_IT", TFieldType::Date, -1, nullptr, ""},
      {"text-1.16", "it_IT", TFieldType::Time, Ms(13, 5, 7), nullptr, "13:05:07"},
      {"text-1.17", "en_US", TFieldType::Time, Ms(13, 5, 7), nullptr, "1:05:07 PM"},
      {"text-1.18", "it_IT", TFieldType::Time, 0, nullptr, ""},
      {"text-1.19", "it_IT", TFieldType::DateTime, Stamp(1990, 12, 25, 10, 30), nullptr,
       "25/12/1990 10:30:00"},
      {"text-1.20", "en_US", TFieldType::DateTime, Stamp(1990, 12, 25, 0, 0), nullptr,
       "12/25/1990"},
      {"text-1.21", "it_IT", TFieldType::DateTime, 0, nullptr, "30/12/1899"},
      {"text-1.22", "it_IT", TFieldType::DateTime, std::numeric_limits<double>::quiet_NaN(),
       nullptr, "30/12/1899"},
      {"text-1.23", "it_IT", TFieldType::SmallStr, 0, "abc", "abc"},
      {"text-1.24", "it_IT", TFieldType::String, 0, "Barolo", "Barolo"},
      {"text-1.25", "it_IT", TFieldType::String, 0, nullptr, ""},
      {"text-1.26", "it_IT", TFieldType::Memo, 0, "ab\0c", "ab\0c"s},  // the stored length
      {"text-1.27", "it_IT", TFieldType::FmtMemo, 0, nullptr, ""},
      {"text-1.28", "it_IT", TFieldType::Unknown, 0, nullptr, "Not Found"},
      {"text-1.29", "it_IT", TFieldType::Blob, 0, "abc", "Not Found"},
      {"text-1.30", "it_IT", TFieldType::Graphic, 0, nullptr, "Not Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " in " + c.locale);
    testing::ScopedLocale locale(c.locale);
    // SmallStr is declared 10 so abc fits in its slot; the other types need no declared size here.
    const TRuduvField field = Field(c.type, c.type == TFieldType::SmallStr ? 10 : 0);
    Slot slot;
    // The slot refers into held, not into store-owned memory, so held must outlive the
    // FieldValueText call below and nothing is released. For 1.26, held is a, b, NUL, c with size
    // 4, and the block records that size as its length.
    std::string held = c.text == nullptr ? "" : c.expected;
    switch (c.type) {
      case TFieldType::SmallInt:
      case TFieldType::Boolean:
        StoreSlot(slot.bytes, static_cast<int16_t>(c.number));
        break;
      case TFieldType::Integer:
      case TFieldType::AutoInc:
      case TFieldType::Date:
      case TFieldType::Time:
        StoreSlot(slot.bytes, static_cast<int32_t>(c.number));
        break;
      case TFieldType::Double:
      case TFieldType::Currency:
      case TFieldType::DateTime:
        StoreSlot(slot.bytes, c.number);
        break;
      case TFieldType::SmallStr:
        // Copied inline with its NUL, the form Read expects for SmallStr.
        std::strcpy(reinterpret_cast<char*>(slot.bytes), c.text);
        break;
      case TFieldType::String:
        // A null text leaves the zeroed slot with no reference, which 1.25 expects to print as
        // empty.
        if (c.text != nullptr) StoreText(slot.bytes, held.data());
        break;
      default:
        if (c.text != nullptr)
          StoreBlob(slot.bytes, TBlobValue{reinterpret_cast<uint8_t*>(held.data()),
                                           static_cast<int32_t>(held.size())});
    }
    EXPECT_EQ(FieldValueText(field, slot.bytes), c.expected);
  }
}

// The overload taking the store and an entry reads the entry's current value: Barolo as inserted,
// 0 for the integer that was never set, and an empty text once the entry is deleted.
TEST(FieldValueText, ReadsTheEntrysCurrentValues) {
  testing::ScopedLocale locale("it_IT");
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.VINO s50", "XXX.ANNO i"});
  TRecordEntry* entry = testing::Insert(store, "VINO", "Barolo");
  const TRuduvField& vino = *store.DescriptorByName("VINO");
  EXPECT_EQ(FieldValueText(store, vino, entry), "Barolo");
  EXPECT_EQ(FieldValueText(store, *store.DescriptorByName("ANNO"), entry), "0");
  std::string reason;
  ASSERT_TRUE(store.MarkDeleted(entry, reason));  // an inserted entry is purged
  EXPECT_EQ(FieldValueText(store, vino, entry), "");
}

}  // namespace
}  // namespace ruduv
