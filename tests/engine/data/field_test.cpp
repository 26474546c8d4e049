// Field values in every form, over the native forms the dataset exchanges.
#include "data/field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/errors.h"
#include "locale/calendar.h"
#include "memory_dataset.h"
#include "support/test_support.h"

namespace ruduv::testing {
namespace {

// One table with a field of every type over a single row, opened and put in edit mode so that
// every setter is allowed.
class FieldTest : public ::testing::Test {
 protected:
  FieldTest()
      : table_("Table1", {{"S", TDataType::String, 5},
                          {"SI", TDataType::SmallInt},
                          {"W", TDataType::Word},
                          {"I", TDataType::Integer},
                          {"L", TDataType::LargeInt},
                          {"B", TDataType::Boolean},
                          {"F", TDataType::Float},
                          {"C", TDataType::Currency},
                          {"D", TDataType::Date},
                          {"T", TDataType::Time},
                          {"DT", TDataType::DateTime},
                          {"A", TDataType::AutoInc},
                          {"M", TDataType::Memo}}) {
    // The row has no values, so every field starts null.
    table_.AddRow({});
    table_.Open();
    table_.Edit();
  }

  TField& F(const char* name) { return table_.FieldByName(name); }

  ScopedLocale locale_{"it_IT"};
  TMemoryDataSet table_;
};

// Texts written to each type read back as text, and the native bytes are the
// stored forms.
TEST_F(FieldTest, TextsRoundTripThroughTheNativeForms) {
  const double day = DayNumber(2024, 3, 5);
  const struct {
    const char* field;
    const char* text;
    const char* asString;
    std::vector<uint8_t> native;
  } cases[] = {
      {"S", "abc", "abc", Bytes({'a', 'b', 'c', 0, 0, 0})},
      {"S", "abcdefgh", "abcde", Bytes({'a', 'b', 'c', 'd', 'e', 0})},
      {"SI", "-2", "-2", Bytes({0xFE, 0xFF})},
      {"W", "65535", "65535", Bytes({0xFF, 0xFF})},
      {"I", "100000", "100000", Bytes({0xA0, 0x86, 0x01, 0x00})},
      {"L", "-1", "-1", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"B", "t", "True", Bytes({0xFF, 0xFF})},
      {"B", "FALSE", "False", Bytes({0x00, 0x00})},
      {"F", "1,5", "1,5", Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
      {"C", "2,25", "2,25", Bytes({0, 0, 0, 0, 0, 0, 0x02, 0x40})},
      {"A", "7", "7", Bytes({7, 0, 0, 0})},
  };
  // Each case writes a text, reads it back both ways, and compares the stored bytes in hex.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    TField& field = F(c.field);
    // The String field holds 5 characters, so "abcdefgh" is cut to "abcde".
    field.setAsString(c.text);
    EXPECT_EQ(field.AsString(), c.asString);
    std::string text = "the longer text of another field";
    // ReadAsString replaces the whole target text, not just a prefix of it.
    field.ReadAsString(text);
    EXPECT_EQ(text, c.asString);
    // The buffer is prefilled, so any byte GetData leaves unwritten shows up in the comparison.
    std::vector<uint8_t> native(static_cast<size_t>(field.DataSize()), 0xAA);
    ASSERT_TRUE(field.GetData(native.data()));
    EXPECT_EQ(ToHex(native.data(), native.size()), ToHex(c.native.data(), c.native.size()));
  }
  // Dates and times: day numbers and milliseconds.
  F("D").setAsString("05/03/2024");
  int32_t dayNumber = 0;
  ASSERT_TRUE(F("D").GetData(&dayNumber));
  EXPECT_EQ(dayNumber, DayNumber(2024, 3, 5));
  EXPECT_EQ(F("D").AsString(), "05/03/2024");
  // AsDateTime counts milliseconds: the day number times kMsPerDay.
  EXPECT_EQ(F("D").AsDateTime(), day * kMsPerDay);
  F("T").setAsString("10:20:30");
  int32_t ms = 0;
  ASSERT_TRUE(F("T").GetData(&ms));
  EXPECT_EQ(ms, TimeMs(10, 20, 30, 0));
  EXPECT_EQ(F("T").AsString(), "10:20:30");
  // Missing seconds read as zero, and the text comes back with them.
  F("DT").setAsString("05/03/2024 10:20");
  double stored = 0;
  ASSERT_TRUE(F("DT").GetData(&stored));
  EXPECT_EQ(stored, day * kMsPerDay + TimeMs(10, 20, 0, 0));
  EXPECT_EQ(F("DT").AsString(), "05/03/2024 10:20:00");
}

TEST_F(FieldTest, MidnightAndZeroAreValuesNotNulls) {
  F("T").setAsString("00:00");
  EXPECT_FALSE(F("T").IsNull());
  EXPECT_EQ(F("T").AsString(), "00:00:00");
  F("I").setAsInteger(0);
  EXPECT_FALSE(F("I").IsNull());
  EXPECT_EQ(F("I").AsString(), "0");
}

TEST_F(FieldTest, EmptyTextsAndNullVariantsClear) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"S", "x"},        {"I", "1"},     {"B", "True"},           {"F", "1,5"},
               {"D", "1/2/2024"}, {"T", "10:00"}, {"DT", "1/2/2024 10:00"}};
  // An empty text nulls every non-String field, while a null variant nulls every field. A null
  // reads as "", 0, 0.0 and false through all accessors.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TField& field = F(c.name);
    field.setAsString(c.text);
    EXPECT_FALSE(field.IsNull());
    field.setAsString("");
    if (field.DataType() != TDataType::String) {
      EXPECT_TRUE(field.IsNull());
    }
    field.setAsString(c.text);
    field.setValue(Variant::Null());
    EXPECT_TRUE(field.IsNull());
    EXPECT_EQ(field.AsString(), "");
    std::string text = "x";
    field.ReadAsString(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(field.AsInteger(), 0);
    EXPECT_EQ(field.AsFloat(), 0);
    EXPECT_FALSE(field.AsBoolean());
    EXPECT_TRUE(field.Value().IsNull());
  }
}

TEST_F(FieldTest, BadTextsAndOutOfRangeNumbersFailWithTheirMessages) {
  const struct {
    const char* field;
    const char* text;
    const char* message;
  } cases[] = {
      {"I", "abc", "'abc' is not a valid integer value"},
      {"I", "1,5", "'1,5' is not a valid integer value"},
      {"F", "1,2,3", "'1,2,3' is not a valid floating point value"},
      {"C", "x", "'x' is not a valid floating point value"},
      {"B", "forse", "'forse' is not a valid boolean value for field 'B'"},
      {"D", "32/13/2024", "'32/13/2024' is not a valid date"},
      {"T", "25:00", "'25:00' is not a valid time"},
      {"DT", "ieri", "'ieri' is not a valid date and time"},
      {"SI", "40000",
       "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
      {"W", "-1", "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535"},
      {"I", "3000000000",
       "3000000000 is not a valid value for field 'I'. The allowed range is -2147483648 to "
       "2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    TField& field = F(c.field);
    // Clear first, so the final IsNull shows the failed write left nothing behind.
    field.Clear();
    try {
      field.setAsString(c.text);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(field.IsNull());
  }
}

TEST_F(FieldTest, VariantsConvertByTheFieldType) {
  // A numeric text converts; true becomes -1; 2.5 becomes 2.
  F("I").setValue(Variant("42"));
  EXPECT_EQ(F("I").AsInteger(), 42);
  F("I").setValue(Variant(true));
  EXPECT_EQ(F("I").AsInteger(), -1);
  F("I").setAsFloat(2.5);
  EXPECT_EQ(F("I").AsInteger(), 2);
  F("S").setAsInteger(12);
  EXPECT_EQ(F("S").Value(), Variant("12"));
  // Any nonzero integer written to a Boolean reads as true.
  F("B").setAsInteger(3);
  EXPECT_TRUE(F("B").AsBoolean());
  // A Date field drops the time of day and keeps only 5 March.
  F("D").setAsDateTime(DayNumber(2024, 3, 5) * double{kMsPerDay} + TimeMs(23, 0, 0, 0));
  EXPECT_EQ(F("D").AsString(), "05/03/2024");
  EXPECT_EQ(F("T").Value().Type(), varNull);
  // A Time field keeps only the 23:00 and moves it onto the day kDay18991230.
  F("T").setAsDateTime(DayNumber(2024, 3, 5) * double{kMsPerDay} + TimeMs(23, 0, 0, 0));
  EXPECT_EQ(F("T").Value(),
            Variant::DateTime(double{kDay18991230} * kMsPerDay + TimeMs(23, 0, 0, 0)));
  F("C").setAsString("3");
  EXPECT_EQ(F("C").Value(), Variant::Currency(3));
  F("S").setAsString("abc");
  // Reading "abc" as an integer raises EGeneralError rather than returning 0.
  EXPECT_THROW(F("S").AsInteger(), EGeneralError);
}

TEST_F(FieldTest, DisplayTextFollowsTheDisplayFormat) {
  TField& f = F("F");
  f.setAsFloat(3.14159265);
  EXPECT_EQ(f.Text(), "3,14159265");
  EXPECT_EQ(f.DisplayText(), "3,14159265");
  // The display format changes DisplayText only; Text keeps the full value.
  f.setDisplayFormat("0.######");
  EXPECT_EQ(f.DisplayText(), "3,141593");
  EXPECT_EQ(f.Text(), "3,14159265");
  F("C").setAsFloat(4.5);
  // A Currency field shows two decimals without any format set.
  EXPECT_EQ(F("C").DisplayText(), "4,50");
  F("I").setAsInteger(7);
  F("I").setDisplayFormat("000");
  EXPECT_EQ(F("I").DisplayText(), "007");
  F("D").setAsString("05/03/2024");
  F("D").setDisplayFormat("yyyy-mm-dd");
  EXPECT_EQ(F("D").DisplayText(), "2024-03-05");
  F("I").Clear();
  // A null field shows an empty display text even with a format set.
  EXPECT_EQ(F("I").DisplayText(), "");
}

// A handler gives the texts, null values included; the stored value is the
// field's own.
TEST_F(FieldTest, OnGetTextGivesTheTextsInPlaceOfTheFields) {
  TField& f = F("I");
  // The handler is called with displayText true for DisplayText and false for Text, so only the
  // display gets the "n. " prefix.
  f.OnGetText = [](const TField& sender, std::string& text, bool displayText) {
    text = sender.IsNull() ? "nessuno" : (displayText ? "n. " : "") + sender.AsString();
  };
  f.setAsInteger(750);
  EXPECT_EQ(f.DisplayText(), "n. 750");
  EXPECT_EQ(f.Text(), "750");
  EXPECT_EQ(f.AsInteger(), 750);
  // The handler is also called for a null field, which reads "nessuno".
  f.Clear();
  EXPECT_EQ(f.DisplayText(), "nessuno");
}

TEST_F(FieldTest, MemosTravelThroughBlobStreams) {
  TField& memo = F("M");
  EXPECT_TRUE(memo.IsBlob());
  // A memo stores nothing in the record buffer, so its DataSize is 0.
  EXPECT_EQ(memo.DataSize(), 0);
  EXPECT_TRUE(memo.IsNull());
  EXPECT_EQ(memo.DisplayText(), "(Memo)");
  // The 18-byte text holds a newline and an embedded NUL, and both survive.
  memo.setAsString(std::string("riga 1\nriga 2\0fine", 18));
  EXPECT_EQ(memo.AsString(), std::string("riga 1\nriga 2\0fine", 18));
  // The display text is "(Memo)" when the memo is null and "(MEMO)" once it holds data.
  EXPECT_EQ(memo.DisplayText(), "(MEMO)");
  EXPECT_EQ(memo.Text(), memo.AsString());
  table_.Post();
  // Post writes the memo into the row, column 12 being the thirteenth definition.
  EXPECT_EQ(table_.RowValue(0, 12), Variant(std::string("riga 1\nriga 2\0fine", 18)));
  EXPECT_EQ(memo.AsString(), std::string("riga 1\nriga 2\0fine", 18));
  try {
    // After Post the dataset is back in browse mode, so writing is refused.
    memo.setAsString("x");
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Table1: Dataset not in edit or insert mode");
  }
}

TEST_F(FieldTest, ValidationSeesTheNewValueAndCanRefuseIt) {
  TField& field = F("I");
  field.setAsInteger(1);
  std::vector<std::string> seen;
  // OnValidate sees the new value before it is stored, even for Clear, and throwing refuses it.
  field.OnValidate = [&](TField& f) {
    seen.push_back(f.AsString());
    if (f.AsInteger() < 0) throw ERuduvError("negative");
  };
  int changes = 0;
  // OnChange fires only for writes that were kept: 5 and the Clear. That makes 2, since the
  // refused -5 does not count.
  field.OnChange = [&](TField& f) {
    EXPECT_EQ(&f, &field);
    ++changes;
  };
  field.setAsInteger(5);
  EXPECT_THROW(field.setAsInteger(-5), ERuduvError);
  field.Clear();
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "-5", ""}));
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(field.IsNull());
}

TEST_F(FieldTest, DefaultsOfAFreshField) {
  TField number("QTY", TDataType::Integer);
  EXPECT_EQ(number.Alignment(), taRightJustify);
  EXPECT_EQ(number.DisplayLabel(), "QTY");
  EXPECT_EQ(number.DisplayName(), "QTY");
  // A field not yet bound to a dataset has FieldNo 0.
  EXPECT_EQ(number.FieldNo(), 0);
  EXPECT_TRUE(number.Visible());
  number.setDisplayLabel("Quantità");
  // DisplayName follows the display label once it is set, and the field name until then.
  EXPECT_EQ(number.DisplayName(), "Quantità");
  TField text("NOME", TDataType::String, 20);
  EXPECT_EQ(text.Alignment(), taLeftJustify);
  // A String of size 20 needs 21 bytes.
  EXPECT_EQ(text.DataSize(), 21);
  try {
    (void)text.IsNull();
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Field 'NOME' has no dataset");
  }
}

}  // namespace
}  // namespace ruduv::testing
