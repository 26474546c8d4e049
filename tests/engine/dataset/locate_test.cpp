// Locate, look-up and find record. A model test drives Locate against a plain
// first-match search over the visible list, its matching rules written here
// from scratch, through random tables, orders, keys and options; the binary
// search is compared with the linear pass over random sorted lists. Then the
// rule that admits the binary search, the fixed cases and errors, look-up,
// find record and the relocation after a refresh.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "data/data_link.h"
#include "data/data_source.h"
#include "locale/locale.h"
#include "store/record_data.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// One model record; id runs from 1 in store order, so RowOf can map a stored ID back to rows_[id -
// 1], and an empty s or l stands for a null value on both the table side and the reference side.
struct Row {
  int id = 0;
  int i = 0;       // I, Integer
  std::string s;   // S, SmallStr of 6; empty is null
  std::string l;   // L, String of 40; empty is null
  bool b = false;  // B, Boolean
};

// Field order matters elsewhere: RowOf reads store field 0 as ID, and the filtered find-record
// test reads store field 4 as B. NOTE is a memo that always holds "nota" and only serves the BLOB
// error case.
const std::vector<TFieldDef> kFields = {{"ID", TDataType::Integer},  {"I", TDataType::Integer},
                                        {"S", TDataType::String, 6}, {"L", TDataType::String, 40},
                                        {"B", TDataType::Boolean},   {"NOTE", TDataType::Memo}};

// Builds the table's load stream from model rows, turning empty S or L texts into nulls so that
// the stored data agrees with how the reference treats them.
std::vector<uint8_t> Stream(const std::vector<Row>& rows) {
  std::vector<std::vector<Variant>> values;
  for (const Row& row : rows)
    values.push_back({row.id, row.i, row.s.empty() ? Variant::Null() : Variant(row.s),
                      row.l.empty() ? Variant::Null() : Variant(row.l), row.b, Variant("nota")});
  return TableStream(kFields, values);
}

// Wraps a list into a variant array, so that a key can hold mixed kinds such as {12, null}.
Variant Array(std::vector<Variant> items) {
  return Variant(std::move(items));
}

// Upper-cases through the current locale, so the reference folds case exactly as the engine does
// under the fixture's "it_IT" locale, including the non-ASCII L value.
std::string Upper(const std::string& text) {
  return CurrentLocale().UpperText(text);
}

// --- The reference ---------------------------------------------------------------------

// Strict decimal integers; anything else reads as 0, as a key text does.
int ReadInt(const std::string& text) {
  // A sign is skipped only when something follows it, so "-" on its own fails the digit check and
  // reads 0. For example, "+12" gives k = 1 and then stoi yields 12, "1.5" gives 0, and "" hits
  // the k == size test and gives 0.
  size_t k = (text.size() > 1 && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (k == text.size()) return 0;
  for (size_t j = k; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return 0;
  return std::stoi(text);
}

// The text a key value has in stored form: integers in decimal, booleans as "True"/"False",
// anything else through the variant's own text.
std::string TextOf(const Variant& value) {
  switch (value.Type()) {
    case varInteger:
      return std::to_string(value.ToInteger());
    case varBoolean:
      return value.ToBoolean() ? "True" : "False";
    default:
      return value.ToString();
  }
}

// Without options: the key values' texts in stored form, fields without a
// value as zero, compared whole and case-sensitively.
bool StoredMatch(const Row& row, const std::string& field, const Variant* key) {
  // A key missing from a short array, or given as null, becomes "", which ReadInt reads as 0 and
  // which a text field compares as null.
  const std::string text = key == nullptr || key->IsNull() ? "" : TextOf(*key);
  if (field == "ID") return row.id == ReadInt(text);
  if (field == "I") return row.i == ReadInt(text);
  // Key texts are cut to the field size, so "barolos" compared with S matches a stored "barolo".
  if (field == "S") return row.s == text.substr(0, 6);
  if (field == "L") return row.l == text.substr(0, 40);
  const std::string upper = Upper(text);
  // For the Boolean field, the upper-cased key counts as true for TRUE, YES, T or 1; any other
  // text, the empty one included, matches only false.
  return row.b == (upper == "TRUE" || upper == "YES" || upper == "T" || upper == "1");
}

// With options: the record's value converted to the key's kind; the options
// apply to text fields only; null on either side never matches.
bool VariantMatch(const Row& row, const std::string& field, const Variant& key, bool ci,
                  bool partial) {
  if (key.IsNull()) return false;
  if (field == "S" || field == "L") {
    std::string value = field == "S" ? row.s : row.l;
    // An empty model text is null, which never matches, even a partial empty key.
    if (value.empty()) return false;
    std::string wanted = key.ToString();
    if (ci) value = Upper(value), wanted = Upper(wanted);
    // Partial means prefix, so an empty key with loPartialKey matches any non-null text.
    return partial ? value.starts_with(wanted) : value == wanted;
  }
  const int number = field == "ID" ? row.id : row.i;
  const bool isBoolean = field == "B";
  switch (key.Type()) {
    case varString:
      // A text key is compared with the record's value as text: "12" matches I = 12, and "abc"
      // matches no number.
      return (isBoolean ? (row.b ? "True" : "False") : std::to_string(number)) == key.ToString();
    case varBoolean:
      // A boolean key against a number field treats any nonzero number as true.
      return (isBoolean ? row.b : number != 0) == key.ToBoolean();
    default:
      // Every other key kind is read as an integer, and a Boolean field counts as -1 for true and
      // 0 for false; Variant(12.0) thus matches I = 12.
      return (isBoolean ? (row.b ? -1 : 0) : number) == key.ToInteger();
  }
}

// Splits on ';', drops spaces and upper-cases, so " I" becomes {"I"} and "s;I" becomes {"S", "I"}.
// Starting with one empty name guarantees at least one entry, which names[0] and names.size() - 1
// rely on.
std::vector<std::string> UpperNames(const std::string& list) {
  std::vector<std::string> names(1);
  for (char c : list) {
    if (c == ';')
      names.emplace_back();
    else if (c != ' ')
      names.back() += static_cast<char>(std::toupper(c));
  }
  return names;
}

// --- The model test ----------------------------------------------------------------------

class LocateModelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Seeding from the parameter makes each instance reproducible.
    rng_.seed(static_cast<unsigned>(GetParam()));
    // One table in six has 0 to 2 records, so empty and tiny tables get covered; the rest have 5
    // to 50.
    const int count = Random(0, 5) == 0 ? Random(0, 2) : Random(5, 50);
    for (int k = 1; k <= count; ++k) {
      Row row;
      row.id = k;
      // 12 is listed twice to make duplicate values common; 7 is never picked, so a key of 7 finds
      // nothing here.
      row.i = Pick<int>({-2, 0, 1, 3, 12, 12});
      row.s = Pick<std::string>({"", "a", "A", "ab", "Bar", "bar", "barolo", "9", "10", "12"});
      row.l = Pick<std::string>(
          {"", "Barolo", "barolo", "Barolo Riserva", "Gaja", "\xE0rneis", "Arneis"});
      row.b = Random(0, 1) == 1;
      rows_.push_back(row);
    }
    table_ = std::make_unique<TestTable>("Table1", Stream(rows_));
    // Half the tables open with explicit fields, S among them right-justified. The reference
    // ignores alignment, so matching must not depend on it.
    if (Random(0, 1) == 1) {
      for (const TFieldDef& def : kFields) {
        TField& field = table_->AddField(std::make_unique<TField>(def.Name, def.Type, def.Size));
        if (def.Name == "S") field.setAlignment(taRightJustify);
      }
    }
    // The index lists include an empty one (store order) and a lower-case name.
    table_->setIndexFieldNames(
        Pick<std::string>({"", "I", "S", "L", "I;S", "s;I", "ID", "L;I", "B;S", "I;S;L"}));
    TRuduvSortOptions options;
    // Descending sorts come up one time in three and case-insensitive sorts one time in four,
    // independently.
    if (Random(0, 2) == 0) options.Include(vsoDescendSort);
    if (Random(0, 3) == 0) options.Include(vsoCaseInsensitive);
    table_->setSortOptions(options);
    table_->Open();
  }

  // Both bounds are inclusive.
  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  template <typename T>
  T Pick(std::initializer_list<T> items) {
    // Uniform over the items; the list must not be empty.
    return items.begin()[Random(0, static_cast<int>(items.size()) - 1)];
  }

  // Reads the ID straight from the record data at store field 0's offset and maps it back to its
  // model row.
  const Row& RowOf(const TRecordEntry* entry) const {
    const int id = LoadSlot<int32_t>(entry->data + table_->Store()->FieldAt(0)->offset);
    return rows_[static_cast<size_t>(id - 1)];
  }

  // A key value for `field`: texts for text fields (a record's value, its
  // prefix or another case now and then), numbers or texts for numbers.
  Variant KeyValue(const std::string& field, bool stringsOnly) {
    // One key in ten is null.
    if (Random(0, 9) == 0) return Variant::Null();
    // On an empty table a default Row still supplies a key (0 or empty texts).
    const Row& row =
        rows_.empty() ? Row()
                      : rows_[static_cast<size_t>(Random(0, static_cast<int>(rows_.size()) - 1))];
    if (field == "S" || field == "L") {
      std::string text = field == "S" ? row.s : row.l;
      // Cases 3 and 4 keep the record's own text, so about two keys in five are an exact value.
      switch (Random(0, 4)) {
        case 0:
          text = Upper(text);
          break;
        case 1:
          // Keeps a prefix of 0 to 3 characters, possibly empty.
          text = text.substr(0, static_cast<size_t>(Random(0, 3)));
          break;
        case 2:
          // Near misses: longer than S holds, upper case, a trailing space, or no match at all.
          text = Pick<std::string>({"barolos", "BAR", "b", "Gaja ", "x"});
          break;
      }
      return Variant(text);
    }
    if (field == "B") {
      if (stringsOnly) return Variant(row.b ? "True" : "False");
      return Variant(Random(0, 1) == 1);
    }
    const int number = field == "ID" ? row.id : Pick<int>({row.i, row.i, 7, -2});
    // A third of numeric keys, or all of them when only texts are wanted, come as text; one in six
    // of those is "abc", which reads as zero without options and matches nothing with them.
    if (stringsOnly || Random(0, 2) == 0)
      return Variant(Random(0, 5) == 0 ? std::string("abc") : std::to_string(number));
    return Variant(number);
  }

  void LocateOnce() {
    const std::string keyFields =
        Pick<std::string>({"I", "S", "L", "B", "I;S", "s;I", "L;I", "I;S;L", "ID", " I", "S;B"});
    const std::vector<std::string> names = UpperNames(keyFields);
    // Values 0 to 3, tested bitwise below against loCaseInsensitive and loPartialKey.
    const TLocateOptions options = static_cast<TLocateOptions>(Random(0, 3));
    bool hasText = false;
    for (const std::string& name : names) hasText = hasText || name == "S" || name == "L";
    Variant keyValues;
    if (Random(0, 1) == 0) {
      // A single value; the value-by-value scan compares every key field with it.
      keyValues = KeyValue(names[0], options != 0 && hasText);
    } else {
      std::vector<Variant> items;
      // With options the array needs one value per field, and an extra one is ignored. Without
      // options 1 to 4 values are given whatever the field count: missing ones act as zero or null
      // and extras are ignored.
      const size_t length = options != 0 ? names.size() + static_cast<size_t>(Random(0, 1))
                                         : static_cast<size_t>(Random(1, 4));
      for (size_t k = 0; k < length; ++k)
        items.push_back(KeyValue(names[std::min(k, names.size() - 1)], false));
      keyValues = Variant(std::move(items));
    }
    // The reference: the first record of the visible list that matches.
    const std::vector<TRecordEntry*>& visible = table_->VisibleList();
    int expected = -1;
    // A whole null key finds nothing under either rule, unlike null elements inside an array.
    if (!keyValues.IsNull()) {
      // Stopping at the first match leaves expected at the lowest visible position.
      for (size_t p = 0; p < visible.size() && expected < 0; ++p) {
        const Row& row = RowOf(visible[p]);
        bool all = true;
        for (size_t k = 0; k < names.size() && all; ++k) {
          if (options == 0) {
            const Variant* key = keyValues.IsArray() ? (static_cast<int>(k) <= keyValues.HighBound()
                                                            ? &keyValues[static_cast<int>(k)]
                                                            : nullptr)
                                                     : (k == 0 ? &keyValues : nullptr);
            all = StoredMatch(row, names[k], key);
          } else {
            const Variant& key = keyValues.IsArray() ? keyValues[static_cast<int>(k)] : keyValues;
            all = VariantMatch(row, names[k], key, options & loCaseInsensitive,
                               options & loPartialKey);
          }
        }
        if (all) expected = static_cast<int>(p);
      }
    }
    // Starting from a random current record lets a miss be checked to leave that record in place.
    if (!visible.empty()) table_->setRecNo(Random(1, static_cast<int>(visible.size())));
    const int recNo = table_->IsEmpty() ? 0 : table_->RecNo();
    SCOPED_TRACE("Locate '" + keyFields + "' options " + std::to_string(options) + " index '" +
                 table_->IndexFieldNames() + "'");
    const bool found = table_->Locate(keyFields, keyValues, options);
    EXPECT_EQ(table_->State(), dsBrowse);
    // Asserting here keeps the checks below from indexing visible at -1.
    ASSERT_EQ(found, expected >= 0);
    if (found) {
      // RecNo counts from 1 within the visible list.
      EXPECT_EQ(table_->RecNo(), expected + 1);
      EXPECT_EQ(table_->FieldByName("ID").AsInteger(),
                RowOf(visible[static_cast<size_t>(expected)]).id);
    } else if (recNo > 0) {
      EXPECT_EQ(table_->RecNo(), recNo);
    }
  }

  ScopedLocale locale_{"it_IT"};
  std::mt19937 rng_;
  std::vector<Row> rows_;
  std::unique_ptr<TestTable> table_;
};

TEST_P(LocateModelTest, FindsTheFirstMatchOfTheReference) {
  // Each seed runs 120 calls on the same table and stops at the first fatal failure.
  for (int k = 0; k < 120 && !HasFatalFailure(); ++k) LocateOnce();
}

INSTANTIATE_TEST_SUITE_P(Seeds, LocateModelTest, ::testing::Range(1, 81));

// --- Binary search against the linear pass ------------------------------------------------

class BinarySearchTest : public LocateModelTest {};

// Reopens SetUp's random rows under an ascending or descending index with no case-insensitive
// option, so that only the table's content can bar the binary search.
TEST_P(BinarySearchTest, FindsWhatTheLinearPassFinds) {
  table_->Close();
  const std::string index = Pick<std::string>({"I", "S", "L", "I;S", "S;I;L", "B;I", "ID;S"});
  table_->setIndexFieldNames(index);
  table_->setSortOptions(Random(0, 1) == 1 ? TRuduvSortOptions{vsoDescendSort}
                                           : TRuduvSortOptions{});
  table_->Open();
  const std::vector<std::string> names = UpperNames(index);
  const int count = static_cast<int>(rows_.size());
  for (int k = 0; k < 200; ++k) {
    // A leading part of the index, as written in it.
    const size_t used = static_cast<size_t>(Random(1, static_cast<int>(names.size())));
    std::string keyFields;
    for (size_t n = 0; n < used; ++n) keyFields += (n ? ";" : "") + names[n];
    // The key list is a leading part of the index as written and the sort is never
    // case-insensitive, so the rule refuses only through ViewSorted, which must be false exactly
    // when the table is empty.
    ASSERT_EQ(count > 0, TestTable::BinarySearchAllowed(keyFields, index, table_->SortOptions(),
                                                        table_->ViewSorted()));
    // Fills the search key directly, so the binary and the linear search see the very same key.
    TKeyDescriptor& key = table_->Key(kkSearch);
    table_->BuildKeyDescriptor(key, keyFields);
    for (size_t n = 0; n < used; ++n) {
      const Variant value = KeyValue(names[n], false);
      // A null value leaves that key part unset.
      if (!value.IsNull()) key.SetValueText(n, TextOf(value));
    }
    // One search in four starts from a random 0-based position rather than from the beginning.
    const int start = count > 0 && Random(0, 3) == 0 ? Random(0, count - 1) : 0;
    // true asks for the binary search and false for the linear pass; both must return the same
    // position.
    ASSERT_EQ(table_->SearchKey(start, true), table_->SearchKey(start, false))
        << keyFields << " from " << start;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BinarySearchTest, ::testing::Range(1, 61));

// --- The rules -------------------------------------------------------------------------------

TEST(BinarySearchRuleTest, TheKeyListMustBeginTheIndexListAsWritten) {
  const TRuduvSortOptions none;
  const struct {
    const char* keys;
    const char* index;
    TRuduvSortOptions options;
    bool viewSorted;
    bool allowed;
  } cases[] = {
      {"VINO", "VINO", none, true, true},
      {"VINO", "vino;VITIGNO", none, true, true},
      {"vino;vitigno", "VINO;VITIGNO", none, true, true},
      {"VINO", "VINO;VITIGNO", {vsoDescendSort}, true, true},
      {" VINO", "VINO", none, true, false},
      {"VINO ", "VINO", none, true, false},
      {"VINO", "VINO ;VITIGNO", none, true, false},
      {"VIN", "VINO", none, true, false},
      {"VITIGNO", "VINO;VITIGNO", none, true, false},
      {"VINO;VITIGNO", "VINO", none, true, false},
      {"VINO", "", none, true, false},
      {"VINO", "VINO", {vsoCaseInsensitive}, true, false},
      {"VINO", "VINO", none, false, false},
  };
  // Names match regardless of case, but spaces count. The keys must form a leading part of the
  // index list; a descending sort is allowed, while a case-insensitive sort or an unsorted view
  // refuses the binary search.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.keys + "' in '" + c.index + "'");
    EXPECT_EQ(TestTable::BinarySearchAllowed(c.keys, c.index, c.options, c.viewSorted), c.allowed);
  }
}

class LocateTest : public ::testing::Test {
 protected:
  // In store order: 1 Barolo Riserva, 2 Gaja, 3 barolo, 4 (no L), 5 Arneis.
  std::vector<Row> Rows() const {
    // Built for contrasts: L values that differ only in case (1 and 3), I = 12 three times, S null
    // twice and L null once.
    return {{1, 12, "Bar", "Barolo Riserva", true},
            {2, 0, "", "Gaja", false},
            {3, 12, "12", "barolo", false},
            {4, 7, "bar", "", true},
            {5, 12, "", "Arneis", false}};
  }

  int Id(TestTable& table) { return static_cast<int>(table.FieldByName("ID").AsInteger()); }

  ScopedLocale locale_{"it_IT"};
};

// One step of find record, by name: "first", "next", "prior" or "last".
bool FindStep(TDataSet& table, const std::string& step) {
  // Any other step name runs FindLast.
  if (step == "first") return table.FindFirst();
  if (step == "next") return table.FindNext();
  if (step == "prior") return table.FindPrior();
  return table.FindLast();
}

TEST_F(LocateTest, KeyValuesMatchByTheRulesOfEachSearch) {
  const TLocateOptions none = 0;
  const TLocateOptions partial = loPartialKey;
  const TLocateOptions ci = loCaseInsensitive;
  const Variant null = Variant::Null();
  const struct {
    const char* fields;
    Variant values;
    TLocateOptions options;
    int id;  // 0: not found
  } cases[] = {
      {"L", "Bar", partial, 1},
      {"L", "bar", partial, 3},
      {"L", "bar", partial | ci, 1},
      {"L", "BAROLO", ci, 3},
      {"L", "Barolo", none, 0},
      {"I", "1", partial, 0},
      {"I", "12", partial, 1},
      {"I", 12.0, none, 1},
      // One value for two fields: the key search leaves the second empty,
      // the scan compares both with it.
      {"I;S", "12", none, 5},
      {"I;S", "12", partial, 3},
      // Null: the zero value in the key search, no match in the scan.
      {"I;S", Array({null, null}), none, 2},
      {"I;S", Array({12, null}), none, 5},
      {"I;S", Array({12, null}), partial, 0},
      {"S", "", none, 2},
      {"S", "", partial, 1},
      {"B", true, none, 1},
      {"B", false, ci, 2},
      {"I;S;L", Array({12, "12", "barolo", "more"}), none, 3},
      {"i ; s", Array({7, "bar"}), none, 4},
      {"I", "abc", none, 2},  // not a number: zero
  };
  // No index, so the visible list is in store order.
  TestTable table("Table1", Stream(Rows()));
  table.Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " options " + std::to_string(c.options));
    // Each case starts at the last record, id 5, which a miss must leave current.
    table.Last();
    EXPECT_EQ(table.Locate(c.fields, c.values, c.options), c.id != 0);
    EXPECT_EQ(Id(table), c.id != 0 ? c.id : 5);
  }
}

TEST_F(LocateTest, NothingToSearchForLeavesTheRecordAlone) {
  TestTable table("Table1", Stream(Rows()));
  table.Open();
  table.setRecNo(3);
  int scrolls = 0;
  // No scroll event may fire for any of these calls.
  table.AfterScroll = [&](TDataSet&) { ++scrolls; };
  EXPECT_FALSE(table.Locate("", 12, 0));
  EXPECT_FALSE(table.Locate("I", Variant::Null(), 0));
  EXPECT_FALSE(table.Locate("I", Variant(), loPartialKey));
  EXPECT_FALSE(table.Locate("I", 99, 0));
  EXPECT_EQ(Id(table), 3);
  EXPECT_EQ(scrolls, 0);
  // A look-up that finds nothing returns null.
  EXPECT_EQ(table.Lookup("I", 99, "L"), Variant::Null());

  TestTable empty("Table1", Stream({}));
  empty.Open();
  EXPECT_FALSE(empty.Locate("I", 12, 0));
  // On a table with records the same unknown field raises an error (see the error test).
  EXPECT_FALSE(empty.Locate("NOPE", 12, 0));  // stops before the fields are looked up
  TestTable closed("Table1", Stream(Rows()));
  // Locate on a closed table raises an error rather than returning false.
  EXPECT_THROW(closed.Locate("I", 12, 0), ERuduvError);
}

TEST_F(LocateTest, ErrorsLeaveTheRecordAndTheStateAsTheyWere) {
  const struct {
    const char* fields;
    Variant values;
    TLocateOptions options;
    const char* error;
  } cases[] = {
      {"NOPE", 1, 0, "Table1: Field 'NOPE' not found"},
      {"I;NOTE", 1, 0, "Table1: There are calc or BLOB fields in list of key fields"},
      {"I;S", Array({12}), loPartialKey, "Variant array index out of bounds"},
      {"S", 12, loCaseInsensitive, "Invalid variant type conversion"},
  };
  TestTable table("Table1", Stream(Rows()));
  table.Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    // Every case starts at record 4, whose S "bar" is then read back to show that the field values
    // were restored along with the position.
    table.setRecNo(4);
    try {
      table.Locate(c.fields, c.values, c.options);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      // The messages: an unknown field, a memo among the key fields, a one-element array for two
      // fields with options, and a number key on a text field under case-insensitivity.
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Id(table), 4);
    EXPECT_EQ(table.FieldByName("S").AsString(), "bar");
  }
}

TEST_F(LocateTest, AListSortedBeforeAFailedOrderIsSearchedLinearly) {
  TestTable table("Table1", Stream(Rows()));
  table.setIndexFieldNames("L");
  table.Open();
  // The failed change to "L;NOTE" leaves ViewSorted set, and the sort options that follow rebuild
  // the list in store order. Arneis sorts first by L but now sits last, so the search must not
  // assume L order.
  EXPECT_THROW(table.setIndexFieldNames("L;NOTE"), ERuduvError);
  table.setSortOptions({});  // rebuilt in store order; ViewSorted stays set
  ASSERT_TRUE(table.ViewSorted());
  EXPECT_TRUE(table.Locate("L", "Arneis", 0));
  EXPECT_EQ(Id(table), 5);
}

// --- Look-up ------------------------------------------------------------------------------------

class CountingLink : public TDataLink {
 public:
  int events = 0;

 protected:
  void DataSetChanged() override { ++events; }
  void DataSetScrolled(int) override { ++events; }
  void RecordChanged(TField*) override { ++events; }
};

TEST_F(LocateTest, LookUpReadsTheRecordFoundWithoutMoving) {
  TestTable table("Table1", Stream(Rows()));
  for (const TFieldDef& def : kFields)
    table.AddField(std::make_unique<TField>(def.Name, def.Type, def.Size));
  table.AddField(std::make_unique<TField>("DOPPIO", TDataType::Integer, 0, fkCalculated));
  table.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("DOPPIO").setAsInteger(dataSet.FieldByName("I").AsInteger() * 2);
  };
  TDataSource source;
  source.setDataSet(&table);
  CountingLink link;
  link.setDataSource(&source);
  link.setBufferCount(3);
  table.setIndexFieldNames("I");
  table.Open();
  table.setRecNo(2);
  const int id = Id(table);
  int scrolls = 0;
  table.BeforeScroll = table.AfterScroll = [&](TDataSet&) { ++scrolls; };
  link.events = 0;

  EXPECT_EQ(table.Lookup("I", 7, "S"), Variant("bar"));
  // Several result fields come back as an array in the order asked for: record 3 gives "barolo"
  // and 2 × 12 = 24.
  EXPECT_EQ(table.Lookup("I;S", Array({12, "12"}), "L;DOPPIO"),
            Variant(std::vector<Variant>{Variant("barolo"), Variant(24)}));
  // Record 2 has I = 0, so DOPPIO is 0.
  EXPECT_EQ(table.Lookup("L", "Gaja", "DOPPIO"), Variant(0));
  EXPECT_EQ(table.Lookup("L", "Gaj", "S"), Variant::Null());  // no options: whole values
  try {
    table.Lookup("I", 7, "NOPE");
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Table1: Field 'NOPE' not found");
  }
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(Id(table), id);
  EXPECT_EQ(table.RecNo(), 2);
  // The current record's calculated value is its own again, not the 24 computed during the
  // look-up.
  EXPECT_EQ(table.FieldByName("DOPPIO").AsInteger(), 2 * table.FieldByName("I").AsInteger());
  EXPECT_EQ(scrolls, 0);
  // No link notice means attached views were never told of a move.
  EXPECT_EQ(link.events, 0);
  // Next still steps from position 2 to 3, so the cursor itself was restored.
  table.Next();
  EXPECT_EQ(table.RecNo(), 3);
}

// --- Find record ------------------------------------------------------------------------------

TEST_F(LocateTest, FindRecordStepsToRecordsThatPassTheFilterTest) {
  TestTable table("Table1", Stream(Rows()));
  table.Open();
  // Find record applies this handler even though Filtered is off.
  table.OnFilterRecord = [](TDataSet& dataSet, bool& accept) {
    accept = dataSet.FieldByName("B").AsBoolean();  // records 1 and 4
  };
  int afterScrolls = 0;
  table.AfterScroll = [&](TDataSet&) { ++afterScrolls; };
  const struct {
    const char* step;
    bool found;
    int id;
    int afterScrolls;
  } steps[] = {{"first", true, 1, 1}, {"next", true, 4, 2},   {"next", false, 4, 2},
               {"prior", true, 1, 3}, {"prior", false, 1, 3}, {"last", true, 4, 4}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    const bool found = FindStep(table, s.step);
    EXPECT_EQ(found, s.found);
    EXPECT_EQ(table.Found(), s.found);
    EXPECT_EQ(Id(table), s.id);
    EXPECT_EQ(afterScrolls, s.afterScrolls);
    EXPECT_EQ(table.State(), dsBrowse);
  }
  // Rejecting every record makes FindFirst fail and leave record 4 current.
  table.OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  EXPECT_FALSE(table.FindFirst());
  EXPECT_EQ(Id(table), 4);
  table.OnFilterRecord = nullptr;  // every record passes
  EXPECT_TRUE(table.FindFirst());
  EXPECT_EQ(Id(table), 1);
}

TEST_F(LocateTest, FindRecordTestsTheFilterExpressionThenTheHandlerWithFilteringOff) {
  TestTable table("Table1", Stream(Rows()));
  // The expression is set but Filtered stays off, so all five records are visible.
  table.setFilter("I = 12");  // records 1, 3 and 5; Filtered stays off
  table.Open();
  ASSERT_EQ(table.RecordCount(), 5);
  int calls = 0;
  table.OnFilterRecord = [&calls](TDataSet& dataSet, bool& accept) {
    ++calls;
    accept = dataSet.FieldByName("ID").AsInteger() != 1;
  };
  EXPECT_TRUE(table.FindFirst());
  EXPECT_EQ(Id(table), 3);
  // Record 1 passes the expression and is rejected by the handler (call 1); record 2 fails the
  // expression and is not heard; record 3 passes both (call 2).
  EXPECT_EQ(calls, 2);  // the handler hears only records that pass the expression
  EXPECT_TRUE(table.FindNext());
  EXPECT_EQ(Id(table), 5);
  EXPECT_FALSE(table.FindNext());
  // An unknown field in the expression raises its error from FindFirst itself, and the current
  // record stays.
  table.setFilter("NOPE = 1");
  try {
    table.FindFirst();
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Table1: Field NOPE is not found");
  }
  EXPECT_EQ(Id(table), 5);
}

TEST_F(LocateTest, FindRecordOnAFilteredListMovesByItsNavigation) {
  TestTable table("Table1", Stream(Rows()));
  table.setFiltered(true);
  // The filter reads B's 16-bit slot (store field 4) straight from the record data, so only
  // records 1 and 4 stay visible.
  table.filter = [&table](TRecordEntry& entry) {
    return LoadSlot<int16_t>(entry.data + table.Store()->FieldAt(4)->offset) != 0;
  };
  table.Open();
  ASSERT_EQ(table.RecordCount(), 2);
  // A restart that reaches a record reports it found; a step reports whether
  // it moved.
  const struct {
    const char* step;
    bool found;
    int id;
  } steps[] = {{"last", true, 4},   {"next", false, 4}, {"prior", true, 1},
               {"prior", false, 1}, {"first", true, 1}, {"next", true, 4}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    const bool found = FindStep(table, s.step);
    EXPECT_EQ(found, s.found);
    EXPECT_EQ(Id(table), s.id);
  }
  // After a rebuild with everything filtered out, both restarts fail on the empty list.
  table.filter = [](TRecordEntry&) { return false; };
  table.RebuildVisibleList(true);
  EXPECT_FALSE(table.FindFirst());
  EXPECT_FALSE(table.FindLast());
}

// --- Relocation after a refresh
// -------------------------------------------------------------------

TEST_F(LocateTest, RefreshFindsTheRecordOfTheSameUniqueValuesAgain) {
  std::vector<Row> rows = Rows();
  const struct {
    const char* unique;
    const char* index;
    int current;   // the record current before the refresh
    bool dropped;  // the reload no longer has it
    int expected;  // the record current after it
  } cases[] = {
      {"ID", "ID", 4, false, 4},                              // binary search
      {"ID", "L", 4, false, 4},                               // linear pass
      {"id", "ID;I", 3, false, 3}, {"S;L", "", 2, false, 2},  // an empty S: two TABs in a row
      {"I;B", "I", 4, false, 4},   {"ID", "ID", 4, true, 0},  // gone: the first record
      {"", "ID", 4, false, 0},  // nothing to remember: the first record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.unique) + " over '" + c.index + "'");
    TestTable table("Table1", Stream(rows));
    table.setUniqueFieldNames(c.unique);
    table.setIndexFieldNames(c.index);
    table.Open();
    // Makes the case's record current before the refresh.
    ASSERT_TRUE(table.Locate("ID", c.current, 0));
    // The reload brings the records in another order, with one more.
    std::vector<Row> reloaded(rows.rbegin(), rows.rend());
    // Record 6 (I = 8, S "bar") keeps the remembered values of every case unique in the reload.
    reloaded.insert(reloaded.begin() + 2, Row{6, 8, "bar", "Dolcetto", true});
    if (c.dropped) std::erase_if(reloaded, [&](const Row& r) { return r.id == c.current; });
    table.source = Stream(reloaded);
    table.Refresh();
    if (c.expected != 0) {
      EXPECT_EQ(Id(table), c.expected);
    } else {
      EXPECT_EQ(table.RecNo(), 1);
      EXPECT_EQ(
          table.FieldByName("ID").AsInteger(),
          LoadSlot<int32_t>(table.VisibleList()[0]->data + table.Store()->FieldAt(0)->offset));
    }
  }
}

}  // namespace
}  // namespace ruduv::testing
