// Filters applied to a small table of every kind of field: which records pass,
// the exact errors of binding and of testing, and the literal and mask that
// binding leaves in each condition. Every filter is tested both through the
// bound form and through the condition list, which must agree.
#include "expr/evaluation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "expr/binding.h"
#include "expr/parser.h"
#include "locale/calendar.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::Buffer;

TRuduvConditions Parse(const std::string& text) {
  TRuduvParser parser;
  parser.Tokenize(text);
  TRuduvConditions conditions;
  parser.ParseConditions(conditions, 0);
  return conditions;
}

// Records, numbered from 1:
//   #  Name      Other             Code  Qty  Small Flag  Price Born        At     Notes
//   1  rosso     rosso             9       5      3 true  12,5  25/12/1990  10:30  Note lunghe
//   2  Barolo    Barolo Riserva    10      0     -2 false 0     -           -      -
//   3  "abc "    abc               abc    16     70 true  7,25  01/01/2000  -      -
//   4  -         -                 -      -3      0 false -1,5  -           -      -
//   5  ROSSO     x                 8      10      0 false 100   -           -      -
// Stamp is Born at At; Id is the record number; Cost, Photo and Blob stay empty.
class FilterTable : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::MakeFields(
        store_, {"XXX.Name s20", "XXX.Other s20", "XXX.Code 5", "XXX.Qty i", "XXX.Small l",
                 "XXX.Flag b", "XXX.Price f", "XXX.Cost c", "XXX.Born d", "XXX.At v", "XXX.Stamp t",
                 "XXX.Id a", "XXX.Notes m", "XXX.Photo g", "XXX.Blob o"});
    const int born1 = DayNumber(1990, 12, 25);
    const int at1 = TimeMs(10, 30, 0, 0);
    Add("rosso", "rosso", "9", 5, 3, true, 12.5, born1, at1, "Note lunghe");
    Add("Barolo", "Barolo Riserva", "10", 0, -2, false, 0, 0, 0, "");
    Add("abc ", "abc", "abc", 16, 70, true, 7.25, DayNumber(2000, 1, 1), 0, "");
    Add("", "", "", -3, 0, false, -1.5, 0, 0, "");
    Add("ROSSO", "x", "8", 10, 0, false, 100, 0, 0, "");
  }

  void Add(const char* name, const char* other, const char* code, int qty, int small, bool flag,
           double price, int born, int at, const char* notes) {
    Buffer buffer(store_);
    testing::Values values = buffer.values();
    if (*name) values.Text("Name", name);
    if (*other) values.Text("Other", other);
    if (*notes) values.Text("Notes", notes);
    values.Text("Code", code).Int("Qty", qty).Int("Small", small).Int("Flag", flag ? -1 : 0);
    values.Real("Price", price).Int("Born", born).Int("At", at);
    values.Real("Stamp", born * double(kMsPerDay) + at);
    std::string reason;
    ASSERT_TRUE(store_.StoreRecord(buffer.data(), nullptr, reason)) << reason;
  }

  // The numbers of the records that pass `text`, as "1 3 5"; or the error.
  std::string Passing(const std::string& text, bool caseInsensitive = false) {
    TRuduvConditions conditions = Parse(text);
    std::string viaBound, viaList;
    const auto append = [](std::string& list, int number) {
      if (!list.empty()) list += ' ';
      list += std::to_string(number);
    };
    try {
      const TBoundConditions bound = BindConditions(conditions, store_, "Table1");
      for (int i = 0; i < store_.RecordCount(); ++i) {
        const TRecordEntry* entry = store_.EntryAt(i);
        if (AcceptRecord(bound, entry, caseInsensitive)) append(viaBound, i + 1);
        if (AcceptRecord(conditions, store_, entry, caseInsensitive, "Table1"))
          append(viaList, i + 1);
      }
    } catch (const std::exception& e) {
      return std::string("error: ") + e.what();
    }
    EXPECT_EQ(viaBound, viaList) << "the condition list disagrees";
    return viaBound;
  }

  struct Case {
    const char* id;
    const char* filter;
    std::string passing;
    bool caseInsensitive = false;
  };

  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.id) + ": " + c.filter + (c.caseInsensitive ? " (ci)" : ""));
      EXPECT_EQ(Passing(c.filter, c.caseInsensitive), c.passing);
    }
  }

  TRuduvCursor store_;
};

TEST_F(FilterTable, TextComparisons) {
  testing::ScopedLocale locale("it_IT");
  Run({
      {"eval-1.1", "Name = 'rosso'", "1"},
      {"eval-1.2", "Name = 'ROSSO'", "5"},
      {"eval-1.3", "Name = 'ROSSO'", "1 5", true},
      {"eval-1.4", "Name LIKE 'ROS*'", "1 5"},
      {"eval-1.5", "Name LIKE 'ROS*'", "1 5", true},
      // Trailing blanks count: a text orders before its extensions.
      {"eval-1.6", "Name = 'abc'", ""},
      {"eval-1.7", "Name = 'abc '", "3"},
      {"eval-1.8", "Name > 'abc'", "1 3"},
      // Unsigned codes put upper case first; the locale's collation ignores case.
      {"eval-1.9", "Name > 'a'", "1 3"},
      {"eval-1.10", "Name > 'a'", "1 2 3 5", true},
      // The empty text and NULL are the absent value, first of all texts.
      {"eval-1.11", "Name = ''", "4"},
      {"eval-1.12", "Name = NULL", "4"},
      {"eval-1.13", "Name <> NULL", "1 2 3 5"},
      {"eval-1.14", "Name < 'B'", "4"},
      {"eval-1.15", "Name <= 'Barolo'", "2 4"},
      {"eval-1.16", "Name >= 'rosso'", "1"},
  });
}

TEST_F(FilterTable, TwoFieldConditions) {
  testing::ScopedLocale locale("it_IT");
  Run({
      {"eval-2.1", "Name = Other", "1 4"},
      // A quoted string that names a field, in any case, is that field.
      {"eval-2.2", "Name = 'OTHER'", "1 4"},
      {"eval-2.3", "Name < Other", "2 5"},
      {"eval-2.4", "Other <> Name", "2 3 5"},
      {"eval-2.5", "Name = Other", "1 4", true},
      {"eval-2.6", "Qty = Qty", "1 2 3 4 5"},
      {"eval-2.7", "Price = Qty", "error: Table1: Types of compared fields are not equal"},
      {"eval-2.8", "Born = Stamp", "error: Table1: Types of compared fields are not equal"},
      // Raised only when a record reaches the comparison.
      {"eval-2.9", "Qty = 100 AND Price = Qty", ""},
      {"eval-2.10", "Qty = 5 AND Price = Qty",
       "error: Table1: Types of compared fields are not equal"},
      // *= holds for every record and compares nothing.
      {"eval-2.11", "Price *= Qty", "1 2 3 4 5"},
  });
}

TEST_F(FilterTable, NumbersAndBooleans) {
  testing::ScopedLocale locale("it_IT");
  Run({
      {"eval-3.1", "Qty = 5", "1"},
      {"eval-3.2", "Qty = 'abc'", "2"},
      {"eval-3.3", "Qty = '$10'", "3"},
      {"eval-3.4", "Qty = '-3'", "4"},
      {"eval-3.5", "Qty = NULL", "2"},
      {"eval-3.6", "Qty > NULL", "1 3 5"},
      {"eval-3.7", "Qty = 10-5", "2"},        // not a whole number: zero
      {"eval-3.8", "Qty = 2147483648", "2"},  // out of range: zero
      {"eval-3.9", "Qty >= 5 AND Qty < 16", "1 5"},
      {"eval-3.10", "Small = 65606", "3"},  // the low 16 bits: 70
      {"eval-3.11", "Small < 0", "2"},
      {"eval-3.12", "Id >= 4", "4 5"},
      {"eval-3.13", "Price = 12,5", "1"},
      {"eval-3.14", "Price > '-1,5'", "1 2 3 5"},
      {"eval-3.15", "Price <= 7,25", "2 3 4"},
      {"eval-3.16", "Cost = NULL", "1 2 3 4 5"},
      {"eval-3.17", "Flag = TRUE", "1 3"},
      {"eval-3.18", "Flag = FALSE", "2 4 5"},
      {"eval-3.19", "Flag = 'si'", "2 4 5"},
      {"eval-3.20", "Flag = 'T'", "1 3"},
      {"eval-3.21", "Flag = 1", "1 3"},
      {"eval-3.22", "Flag = 'yes'", "1 3"},
      // True orders before false.
      {"eval-3.23", "Flag > FALSE", ""},
      {"eval-3.24", "Flag < FALSE", "1 3"},
      {"eval-3.25", "Flag <= TRUE", "1 3"},
      {"eval-3.26", "Flag = NULL", "2 4 5"},
  });
}

TEST_F(FilterTable, DatesAndTimesInTheLocalesFormats) {
  {
    testing::ScopedLocale locale("it_IT");
    Run({
        {"eval-4.1", "Born = '25/12/1990'", "1"},
        {"eval-4.2", "Born > '31/12/1990'", "3"},
        {"eval-4.3", "Born = NULL", "2 4 5"},
        {"eval-4.4", "At = '10:30'", "1"},
        {"eval-4.5", "At > NULL", "1"},
        {"eval-4.6", "Stamp = '25/12/1990 10:30'", "1"},
        {"eval-4.7", "Stamp >= '01/01/2000'", "3"},
        {"eval-4.8", "Born LIKE '*1990'", "1"},
        {"eval-4.9", "At LIKE '10:30:00'", "1"},
        {"eval-4.10", "Stamp LIKE '25/12/1990 10:30:00'", "1"},
        {"eval-4.11", "Stamp LIKE '01/01/2000'", "3"},  // no time at midnight
    });
  }
  testing::ScopedLocale locale("en_US");
  Run({
      // Not a date in month/day/year: the zero date.
      {"eval-4.12", "Born = '25/12/1990'", "2 4 5"},
      {"eval-4.13", "Born = '12/25/1990'", "1"},
      {"eval-4.14", "At = '10:30 AM'", "1"},
      {"eval-4.15", "Born LIKE '12/25/*'", "1"},
      {"eval-4.16", "At LIKE '10:30:00 AM'", "1"},
      {"eval-4.17", "Price = 12.5", "1"},
      {"eval-4.18", "Price LIKE '12.5'", "1"},
  });
}

TEST_F(FilterTable, LikeMatchesTheTextForm) {
  testing::ScopedLocale locale("it_IT");
  Run({
      {"eval-5.1", "Name LIKE '*o'", "1 2 5"},
      {"eval-5.2", "Name LIKE '*'", "1 2 3 4 5"},
      {"eval-5.3", "Name LIKE ''", "4"},
      {"eval-5.4", "Name LIKE 'b_rol%'", "2"},
      {"eval-5.5", "Code LIKE '1?'", "2"},
      {"eval-5.6", "Price LIKE '12*'", "1"},
      {"eval-5.7", "Price LIKE '*,*'", "1 3 4"},
      {"eval-5.8", "Qty LIKE '-*'", "4"},
      {"eval-5.9", "Flag LIKE 'yes'", "1 3"},
      {"eval-5.10", "Notes LIKE '*'", "1 2 3 4 5"},
      {"eval-5.11", "Notes LIKE 'note*'", "1"},
      {"eval-5.12", "Photo LIKE 'Not*'", "1 2 3 4 5"},
      {"eval-5.13", "Blob LIKE 'Not Found'", "1 2 3 4 5"},
      // A right operand that is not a string: the mask of its text.
      {"eval-5.14", "Qty LIKE 5", "1"},
      {"eval-5.15", "Price LIKE 12,5", "1"},
      {"eval-5.16", "Name LIKE NULL", "4"},
      {"eval-5.17", "Born LIKE NULL", "2 4 5"},
      {"eval-5.18", "Flag LIKE TRUE", ""},  // the text of a Boolean is Yes or No
      // A quoted string is a mask even when it names a field.
      {"eval-5.19", "Name LIKE 'other'", ""},
      {"eval-5.20", "Other LIKE 'Name'", ""},
      {"eval-5.21", "Name LIKE Other", "error: Table1: Error in comparison expression"},
  });
}

TEST_F(FilterTable, MemosCompareWithTheirDeclaredSize) {
  testing::ScopedLocale locale("it_IT");
  Run({
      // A memo read from a file declares size 0: every literal is an empty
      // block, after the absent memos and before every memo with text.
      {"eval-6.1", "Notes = 'Note lunghe'", ""},
      {"eval-6.2", "Notes > 'zzz'", "1"},
      {"eval-6.3", "Notes = NULL", "2 3 4 5"},
      {"eval-6.4", "Notes = ''", "2 3 4 5"},
  });
}

TEST_F(FilterTable, RightAlignedSmallStrComparesLengthsFirst) {
  testing::ScopedLocale locale("it_IT");
  Run({
      {"eval-7.1", "Code > '9'", "3"},
      {"eval-7.2", "Code < '10'", "4"},
  });
  store_.DescriptorByName("Code")->rightAligned = 1;
  Run({
      {"eval-7.3", "Code > '9'", "2 3"},
      {"eval-7.4", "Code < '10'", "1 4 5"},
      {"eval-7.5", "Code = '8'", "5"},
  });
}

TEST_F(FilterTable, BindingErrors) {
  testing::ScopedLocale locale("it_IT");
  std::string stars;
  for (int i = 0; i < 31; ++i) stars += "*a";
  Run({
      {"eval-8.1", "Missing = 1", "error: Table1: Field Missing is not found"},
      {"eval-8.2", "Name = Missing", "error: Table1: Field Missing is not found"},
      {"eval-8.3", "'No such' > 0", "error: Table1: Field No such is not found"},
      {"eval-8.4", "Missing *= 1", "error: Table1: Field Missing is not found"},
      {"eval-8.5", "Qty > 0 AND Missing = 1", "error: Table1: Field Missing is not found"},
      {"eval-8.6", "Name LIKE Missing", "error: Table1: Field Missing is not found"},
      // A string that names no field is a value, whatever it says.
      {"eval-8.7", "Name = 'Missing'", ""},
      // Field names ignore case; the first match wins.
      {"eval-8.8", "qTY = 5", "1"},
  });
  EXPECT_EQ(Passing("Name LIKE '" + stars + "'"),
            "error: '" + stars + "' is an invalid mask at (62)");
}

TEST_F(FilterTable, EveryRecordPassesAnEmptyList) {
  testing::ScopedLocale locale("it_IT");
  Run({
      {"eval-9.1", "", "1 2 3 4 5"},
      {"eval-9.2", "Qty > 0 AND Flag = TRUE AND Name LIKE 'r*'", "1"},
      {"eval-9.3", "t.Qty > 0 AND Flag = t.'Flag' GROUP BY x", "1 3 5"},
  });
}

TEST_F(FilterTable, BindingWritesTheLiteralAndTheMask) {
  testing::ScopedLocale locale("it_IT");
  TRuduvConditions conditions = Parse(
      "Name = 'rosso' AND Name = Other AND Qty > 10-5 AND Flag = TRUE AND Name = NULL AND "
      "Name LIKE 'r*' AND Born LIKE NULL AND Name = 'other' AND Qty *= 5");
  BindConditions(conditions, store_, "Table1");
  const struct {
    const char* literal;
    bool mask;
  } expected[] = {{"rosso", false}, {"", false}, {"10-5", false}, {"TRUE", false}, {"", false},
                  {"r*", true},     {"", true},  {"", false},     {"5", false}};
  ASSERT_EQ(conditions.size(), std::size(expected));
  for (size_t i = 0; i < conditions.size(); ++i) {
    SCOPED_TRACE("condition " + std::to_string(i + 1));
    EXPECT_EQ(conditions[i].literal, expected[i].literal);
    EXPECT_EQ(conditions[i].mask != nullptr, expected[i].mask);
  }
  // Binding again replaces them; an error leaves the conditions before it bound.
  TRuduvCursor other;
  testing::MakeFields(other, {"XXX.Name s20"});
  conditions[0].rightText = "ROSSO";
  EXPECT_THROW(BindConditions(conditions, other), ERuduvError);  // no field Other
  EXPECT_EQ(conditions[0].literal, "ROSSO");
  EXPECT_EQ(conditions[2].literal, "10-5");  // not reached
}

TEST_F(FilterTable, TheBoundFormOutlivesItsConditions) {
  testing::ScopedLocale locale("it_IT");
  TBoundConditions bound;
  {
    TRuduvConditions conditions = Parse("Name LIKE 'r*' AND Other = 'rosso'");
    bound = BindConditions(conditions, store_);
  }
  EXPECT_TRUE(AcceptRecord(bound, store_.EntryAt(0), false));
  EXPECT_FALSE(AcceptRecord(bound, store_.EntryAt(4), false));
  TBoundConditions moved = std::move(bound);
  EXPECT_TRUE(AcceptRecord(moved, store_.EntryAt(0), false));
}

TEST_F(FilterTable, EntriesWithoutValuesAndMissingFields) {
  testing::ScopedLocale locale("it_IT");
  TRuduvConditions conditions = Parse("Name = NULL");
  const TBoundConditions bound = BindConditions(conditions, store_);
  TRecordEntry* entry = testing::Insert(store_, "Name", "");
  std::string reason;
  ASSERT_TRUE(store_.MarkDeleted(entry, reason));  // purged: no values
  EXPECT_FALSE(AcceptRecord(bound, entry, false));
  EXPECT_FALSE(AcceptRecord(conditions, store_, entry, false));
  TRuduvConditions none;
  EXPECT_TRUE(AcceptRecord(BindConditions(none, store_), entry, false));
  EXPECT_TRUE(AcceptRecord(none, store_, entry, false));

  // Tested against a store without the field, the list rejects silently.
  TRuduvCursor other;
  testing::MakeFields(other, {"XXX.Qty i"});
  Buffer values(other);
  TRecordEntry* foreign = nullptr;
  ASSERT_TRUE(other.StoreRecord(values.data(), nullptr, reason, &foreign));
  EXPECT_FALSE(AcceptRecord(conditions, other, foreign, false));
}

TEST_F(FilterTable, NullIsAValueEvenWhereAFieldHasThatName) {
  testing::ScopedLocale locale("it_IT");
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.Name s20", "XXX.Null s20"});
  Buffer buffer(store);
  buffer.values().Text("Null", "x");
  std::string reason;
  TRecordEntry* entry = nullptr;
  ASSERT_TRUE(store.StoreRecord(buffer.data(), nullptr, reason, &entry));
  TRuduvConditions conditions = Parse("Name = NULL");
  EXPECT_TRUE(AcceptRecord(BindConditions(conditions, store), entry, false));
  EXPECT_TRUE(AcceptRecord(conditions, store, entry, false));
  TRuduvConditions quoted = Parse("Name = 'Null'");  // quoted, it names the field
  EXPECT_FALSE(AcceptRecord(BindConditions(quoted, store), entry, false));
}

}  // namespace
}  // namespace ruduv
