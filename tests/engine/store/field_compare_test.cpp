/*
 * Builds one TRuduvField at a time with Field and stores two values in zeroed Slots with
 * StoreSlot, StoreText, StoreBlob or a plain copy. It checks only the sign of CompareFieldValues,
 * then checks CompareKeys over a two-field record laid out by hand.
 */
#include "store/field_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "store/record_data.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

// One value in a slot of its own.
struct Slot {
  // Sixteen zeroed bytes hold any slot used here; a slot left at zero is the absent value that the
  // String and Memo cases sort first.
  uint8_t bytes[16] = {};
  std::string text;  // keeps String and Memo values alive
};

// The slot size comes from SlotSize for the type and declared size, and the tests lay their values
// out by it. The offset is not set here; the CompareKeys test sets it.
TRuduvField Field(TFieldType type, int declaredSize = 0, uint8_t rightAligned = 0) {
  TRuduvField field;
  field.name = "F";
  field.type = type;
  field.declaredSize = static_cast<int16_t>(declaredSize);
  field.slotSize = static_cast<uint16_t>(SlotSize(type, declaredSize));
  field.rightAligned = rightAligned;
  return field;
}

// The comparators may return any magnitude, so the tests compare only the sign.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CompareFieldValues, NumbersBooleansAndDates) {
  struct Case {
    const char* label;
    TFieldType type;
    double a, b;  // stored in the type's own form
    int expected;
  };
  // True (any non-zero value) sorts before false, -0.0 equals 0.0, and NaN on either side yields a
  // negative result, even against NaN.
  const Case cases[] = {
      {"smallint", TFieldType::SmallInt, -5, 3, -1},
      {"smallint equal", TFieldType::SmallInt, 7, 7, 0},
      {"integer opposite signs", TFieldType::Integer, -2e9, 2e9, -1},
      {"integer large", TFieldType::Integer, 2e9, -2e9, 1},
      {"autoinc", TFieldType::AutoInc, 10, 9, 1},
      {"date", TFieldType::Date, 693594, 693595, -1},
      {"time", TFieldType::Time, 0, 1, -1},
      {"true before false", TFieldType::Boolean, -1, 0, -1},
      {"false after true", TFieldType::Boolean, 0, 1, 1},
      {"any non-zero is true", TFieldType::Boolean, -1, 1, 0},
      {"double", TFieldType::Double, 0.5, 0.25, 1},
      {"zero before positive", TFieldType::Currency, 0, 0.01, -1},
      {"minus zero equals zero", TFieldType::DateTime, -0.0, 0.0, 0},
      {"nan as a", TFieldType::Double, kNaN, 1, -1},
      {"nan as b", TFieldType::Double, 1, kNaN, -1},
      {"nan both", TFieldType::Double, kNaN, kNaN, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TRuduvField field = Field(c.type);
    Slot a, b;
    // Values are written in the width of the slot: two-byte slots as int16, four-byte slots as
    // int32, any other as a double. The values ±2e9 still fit in int32.
    switch (field.slotSize) {
      case 2:
        StoreSlot(a.bytes, static_cast<int16_t>(c.a));
        StoreSlot(b.bytes, static_cast<int16_t>(c.b));
        break;
      case 4:
        StoreSlot(a.bytes, static_cast<int32_t>(c.a));
        StoreSlot(b.bytes, static_cast<int32_t>(c.b));
        break;
      default:
        StoreSlot(a.bytes, c.a);
        StoreSlot(b.bytes, c.b);
    }
    EXPECT_EQ(Sign(CompareFieldValues(a.bytes, b.bytes, field, false)), c.expected);
  }
}

TEST(CompareFieldValues, Texts) {
  testing::ScopedLocale locale("it_IT");
  enum Kind { kSmall, kSmallRight, kString, kMemo };
  struct Case {
    const char* label;
    Kind kind;
    const char* a;  // null: no reference
    const char* b;
    bool caseInsensitive;
    int expected;
  };
  // Left-aligned texts compare as unsigned byte codes, so "10" comes before "9". Right-aligned
  // texts put the shorter one first and compare equal lengths byte by byte. Case-sensitive order
  // puts "Zeta" before "alfa".
  const Case cases[] = {
      {"empty first", kSmall, "", "a", false, -1},
      {"both empty", kSmall, "", "", true, 0},
      {"upper before lower", kSmall, "Zeta", "alfa", false, -1},
      {"collation ignoring case", kSmall, "alfa", "Zeta", true, -1},
      {"same ignoring case", kSmall, "BAROLO", "barolo", true, 0},
      {"prefix first", kSmall, "Barolo", "Barolo Riserva", false, -1},
      {"prefix first ignoring case", kSmall, "barolo riserva", "BAROLO", true, 1},
      {"unsigned codes", kSmall, "\xE8", "z", false, 1},
      {"left-aligned digits", kSmall, "10", "9", false, -1},
      {"right-aligned: shorter first", kSmallRight, "9", "10", false, -1},
      {"right-aligned: same length", kSmallRight, "12", "10", false, 1},
      {"right-aligned: empty", kSmallRight, "", "0", false, -1},
      {"string absent first", kString, nullptr, "", false, -1},
      {"string present after absent", kString, "a", nullptr, false, 1},
      {"string both absent", kString, nullptr, nullptr, false, 0},
      {"string texts", kString, "Zeta", "alfa", true, 1},
      {"memo absent first", kMemo, nullptr, "a", false, -1},
      {"memo over stored length", kMemo, "abX", "abY", false, 0},  // length 2 each
      {"memo case", kMemo, "Ab", "ab", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TRuduvField field = c.kind == kString ? Field(TFieldType::String, 100)
                        : c.kind == kMemo ? Field(TFieldType::Memo)
                                          : Field(TFieldType::SmallStr, 15, c.kind == kSmallRight);
    Slot a, b;
    for (auto [slot, text] : {std::pair{&a, c.a}, std::pair{&b, c.b}}) {
      if (text == nullptr) continue;
      slot->text = text;
      if (c.kind == kString) {
        StoreText(slot->bytes, slot->text.data());
      } else if (c.kind == kMemo) {
        StoreBlob(slot->bytes,
                  TBlobValue{reinterpret_cast<uint8_t*>(slot->text.data()),
                             std::min<int32_t>(2, static_cast<int32_t>(slot->text.size()))});
      } else {
        // A SmallStr is copied into the slot itself with its terminating zero; the longest case
        // has 14 characters and fits in the 16 bytes.
        std::strcpy(reinterpret_cast<char*>(slot->bytes), text);
      }
    }
    EXPECT_EQ(Sign(CompareFieldValues(a.bytes, b.bytes, field, c.caseInsensitive)), c.expected);
  }
}

TEST(CompareFieldValues, BlobsAndGraphicsAlwaysCompareEqual) {
  uint8_t one[] = {1}, two[] = {2, 2};
  Slot a, b;
  StoreBlob(a.bytes, TBlobValue{one, 1});
  StoreBlob(b.bytes, TBlobValue{two, 2});
  // Blob and Graphic fields compare equal whatever their contents, even against an empty slot.
  EXPECT_EQ(CompareFieldValues(a.bytes, b.bytes, Field(TFieldType::Blob), false), 0);
  EXPECT_EQ(CompareFieldValues(a.bytes, Slot{}.bytes, Field(TFieldType::Graphic), false), 0);
}

TEST(CompareKeys, FirstDifferingFieldOfTheCountDecidesCaseSensitively) {
  testing::ScopedLocale locale("it_IT");
  TRuduvField name = Field(TFieldType::SmallStr, 7);
  TRuduvField year = Field(TFieldType::Integer);
  // The year follows the name's slot and is written at byte 8 of the 12-byte record, where this
  // offset must fall for the comparison to read it.
  year.offset = name.slotSize;
  const std::vector<TRuduvField*> fields = {&name, &year};
  uint8_t a[12] = {}, b[12] = {};
  std::strcpy(reinterpret_cast<char*>(a), "barolo");
  std::strcpy(reinterpret_cast<char*>(b), "barolo");
  StoreSlot<int32_t>(a + 8, 2001);
  StoreSlot<int32_t>(b + 8, 1999);
  // A count of -1 compares every field, so the years decide. A count of 1 compares only the equal
  // names, and 0 compares nothing.
  EXPECT_GT(CompareKeys(a, b, fields, -1), 0);
  EXPECT_EQ(CompareKeys(a, b, fields, 1), 0);
  EXPECT_EQ(CompareKeys(a, b, fields, 0), 0);
  b[0] = 'B';
  EXPECT_GT(CompareKeys(a, b, fields, 1), 0);  // never ignoring case
}

}  // namespace
}  // namespace ruduv
