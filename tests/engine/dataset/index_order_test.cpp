// Index order: the dataset and a plain reference (a vector of rows sorted by a
// literal copy of the engine's quicksort scheme) driven side by side through
// random index orders, sort options and navigation; then the errors and the
// rules of setting the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "locale/calendar.h"
#include "locale/locale.h"
#include "store/record_data.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// One row of the reference, holding each stored column as a plain value so the model compares rows
// without the engine; NOTE is not kept, since every row stores the same text in it.
struct Row {
  int id = 0;
  int i = 0;       // I, Integer
  std::string s;   // S, SmallStr of 6
  std::string l;   // L, String of 40 (empty: absent)
  double d = 0;    // D, Float
  bool b = false;  // B, Boolean
  int date = 0;    // DT, Date day number (0: null)
};

// NOTE is a Memo, so any order that names it must fail with the BLOB error.
const std::vector<TFieldDef> kFields = {{"ID", TDataType::Integer},  {"I", TDataType::Integer},
                                        {"S", TDataType::String, 6}, {"L", TDataType::String, 40},
                                        {"D", TDataType::Float},     {"B", TDataType::Boolean},
                                        {"DT", TDataType::Date},     {"NOTE", TDataType::Memo}};

// Callers pass differences as long long, so subtracting two text sizes cannot wrap.
int Sign(long long v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The engine's text comparison, written from its rules.
int CompareTexts(const std::string& a, const std::string& b, bool caseInsensitive) {
  // An empty text compares by size alone: it sorts before any other text, and two empty texts are
  // equal.
  if (a.empty() || b.empty())
    return Sign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
  // Only the common prefix is compared; if it ties, the shorter text comes first, so "a" sorts
  // before "ab" (sign of 1 − 2).
  const size_t common = std::min(a.size(), b.size());
  int r = 0;
  if (caseInsensitive) {
    // The case-insensitive branch uses the locale's comparison on the prefix only; length is still
    // settled below.
    r = CurrentLocale().CompareIgnoreCase(a.substr(0, common), b.substr(0, common));
  } else {
    // Bytes are compared as unsigned, so bytes above 0x7F sort after all ASCII letters, and "B"
    // (0x42) sorts before "a" (0x61).
    for (size_t k = 0; k < common && r == 0; ++k)
      r = static_cast<unsigned char>(a[k]) - static_cast<unsigned char>(b[k]);
  }
  if (r != 0) return r;
  return Sign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}

// Models the dataset's visible list. `fields`, `caseInsensitive` and `descending` describe the
// current key, while `visible` changes only when Rebuild is called. This mirrors the engine, where
// a failed order leaves the list as it was.
class Reference {
 public:
  std::vector<Row> rows;  // store order
  std::vector<std::string> fields;
  std::vector<int> visible;  // the order of the last rebuild
  bool caseInsensitive = false;
  bool descending = false;
  bool rightAlignedS = false;

  // Each field type has its own rule; the engine is expected to apply the same rules.
  int CompareField(const std::string& f, const Row& a, const Row& b) const {
    if (f == "ID") return Sign(a.id - b.id);
    if (f == "I") return Sign(a.i - b.i);
    if (f == "D") return a.d > b.d ? 1 : (a.d == b.d ? 0 : -1);
    // true sorts before false.
    if (f == "B") return a.b == b.b ? 0 : (a.b ? -1 : 1);
    if (f == "DT") return Sign(a.date - b.date);
    if (f == "S") {
      // A right-justified S compares length first, so "9" sorts before "10" (sign of 1 − 2); only
      // texts of equal length reach the text comparison.
      if (rightAlignedS && a.s.size() != b.s.size())
        return Sign(static_cast<long long>(a.s.size()) - static_cast<long long>(b.s.size()));
      return CompareTexts(a.s, b.s, caseInsensitive);
    }
    // L: an absent text sorts first.
    if (a.l.empty() || b.l.empty()) return a.l.empty() ? (b.l.empty() ? 0 : -1) : 1;
    return CompareTexts(a.l, b.l, caseInsensitive);
  }
  // Keys are compared in turn until one differs. Descending negates every key's result, not just
  // the first key's.
  int Compare(int x, int y) const {
    for (const std::string& f : fields) {
      int r = CompareField(f, rows[static_cast<size_t>(x)], rows[static_cast<size_t>(y)]);
      if (descending) r = -r;
      if (r != 0) return r;
    }
    return 0;
  }
  // The engine's quicksort scheme, copied literally.
  void Sort(std::vector<int>& list, int left, int right) const {
    while (true) {
      int i = left;
      int j = right;
      // The pivot is a row index taken by value, so it stays a valid comparison target while the
      // swaps move entries around it.
      const int pivot = list[static_cast<size_t>((left + right) / 2)];
      do {
        while (Compare(list[static_cast<size_t>(i)], pivot) < 0) ++i;
        while (Compare(list[static_cast<size_t>(j)], pivot) > 0) --j;
        if (i <= j) {
          std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      // The sort recurses on the left part and loops on the right part; it stops once `i` reaches
      // `right`, when at most one entry remains.
      if (left < j) Sort(list, left, j);
      left = i;
      if (i >= right) return;
    }
  }
  // Row positions in visible order.
  std::vector<int> Order() const {
    std::vector<int> order(rows.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    // Without keys, or without rows, the list keeps store order.
    if (!fields.empty() && !order.empty()) Sort(order, 0, static_cast<int>(order.size()) - 1);
    return order;
  }
};

// Each seed from 1 to 100 builds its own random table and runs its own sequence of steps.
class IndexOrderModelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    rng_.seed(static_cast<unsigned>(GetParam()));
    static const char* const kShort[] = {"", "a", "B", "b", "ab", "9", "10", "Zeta", "alfa", "Ab"};
    static const char* const kLong[] = {"",     "Barolo", "barolo", "Barolo Riserva",
                                        "Gaja", "àrneis", "Arneis"};
    static const double kDoubles[] = {-1.5, 0, 2, 2, 1e10, 0.25};
    // One seed in five gets 0 to 3 rows, which exercises empty and one-row tables; the rest get 10
    // to 60 rows.
    const int count = Random(0, 4) == 0 ? Random(0, 3) : Random(10, 60);
    std::vector<std::vector<Variant>> values;
    for (int k = 1; k <= count; ++k) {
      Row row;
      row.id = k;
      row.i = Random(-2, 3);
      row.s = kShort[Random(0, 9)];
      row.l = kLong[Random(0, 6)];
      row.d = kDoubles[Random(0, 5)];
      row.b = Random(0, 1) == 1;
      // A third of the dates are null (day 0); the others are one of four consecutive day numbers,
      // so dates repeat often.
      row.date = Random(0, 2) == 0 ? 0 : DayNumber(2024, 1, Random(1, 4));
      reference_.rows.push_back(row);
      values.push_back(
          {row.id, row.i, Variant(row.s), Variant(row.l), row.d, row.b,
           row.date == 0 ? Variant::Null() : Variant::DateTime(double{kMsPerDay} * row.date),
           Variant("nota")});
    }
    table_ = std::make_unique<TestTable>("Table1", TableStream(kFields, values));
    // Sometimes persistent fields, with S right-justified.
    if (Random(0, 1) == 1) {
      reference_.rightAlignedS = true;
      for (const TFieldDef& def : kFields) {
        TField& field = table_->AddField(std::make_unique<TField>(def.Name, def.Type, def.Size));
        if (def.Name == "S") field.setAlignment(taRightJustify);
      }
    }
    table_->Open();
    // No order has been set before Open, so the reference starts in store order with the first
    // record current.
    reference_.visible = reference_.Order();
    Check("open");
  }

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // The ID is read straight from the record bytes at field 0's offset, so the list is checked
  // without going through the field objects.
  int64_t IdOf(const TRecordEntry* entry) {
    return LoadSlot<int32_t>(entry->data + table_->Store()->FieldAt(0)->offset);
  }

  // The whole visible list is compared by ID first, then the current record's position and values.
  void Check(const std::string& what) {
    SCOPED_TRACE(what);
    const std::vector<int>& order = reference_.visible;
    const std::vector<TRecordEntry*>& visible = table_->VisibleList();
    ASSERT_EQ(visible.size(), order.size());
    for (size_t k = 0; k < order.size(); ++k)
      ASSERT_EQ(IdOf(visible[k]), reference_.rows[static_cast<size_t>(order[k])].id)
          << "position " << k;
    // An empty list has no current record, so `current_` is not consulted.
    if (order.empty()) {
      EXPECT_TRUE(table_->IsEmpty());
      return;
    }
    ASSERT_GE(current_, 0);
    const Row& row = reference_.rows[static_cast<size_t>(order[static_cast<size_t>(current_)])];
    // RecNo is one-based, while `current_` is zero-based.
    EXPECT_EQ(table_->RecNo(), current_ + 1);
    EXPECT_EQ(table_->FieldByName("ID").AsInteger(), row.id);
    EXPECT_EQ(table_->FieldByName("S").AsString(), row.s);
    EXPECT_EQ(table_->FieldByName("L").AsString(), row.l);
    EXPECT_EQ(table_->FieldByName("D").AsFloat(), row.d);
  }

  // The reference after a rebuild that keeps the current record.
  void Rebuild() {
    const std::vector<int> before = std::exchange(reference_.visible, reference_.Order());
    if (before.empty()) return;
    const int currentRow = before[static_cast<size_t>(current_)];
    const std::vector<int>& after = reference_.visible;
    current_ = static_cast<int>(std::find(after.begin(), after.end(), currentRow) - after.begin());
  }

  void RandomStep() {
    // The texts include a lower-case name, spaces around the separator, a Memo and an unknown
    // field, so both failure paths and the name parsing are exercised.
    static const char* const kOrders[] = {"",   "I",   "S",     "L",    "D",     "B",
                                          "DT", "I;S", "S ; I", "D;L",  "B;I",   "ID",
                                          "i",  "s;I", "NOTE",  "NOME", "I;NOTE"};
    const int n = static_cast<int>(reference_.rows.size());
    // Cases 4 and 5 both move by a distance, so MoveBy is picked twice as often as the other
    // steps.
    switch (Random(0, 7)) {
      case 0: {
        const std::string text = kOrders[Random(0, 16)];
        // Setting identical text does nothing, so the reference is left untouched.
        const bool same = text == table_->IndexFieldNames();
        std::string error;
        try {
          table_->setIndexFieldNames(text);
        } catch (const ERuduvError& e) {
          error = e.what();
        }
        // The text is stored even when setting it fails.
        EXPECT_EQ(table_->IndexFieldNames(), text);
        if (same) return Check("same order " + text);
        // After a failure, `visible` is not recomputed: the list stays in its previous order.
        if (text.find("NOTE") != std::string::npos) {
          EXPECT_EQ(error, "Table1: There are calc or BLOB fields in list of key fields");
          reference_.fields.clear();  // a failed order sorts by nothing from now on
          return Check("failed order " + text);
        }
        if (text == "NOME") {
          EXPECT_EQ(error, "Table1: Field 'NOME' not found");
          reference_.fields.clear();
          return Check("failed order " + text);
        }
        EXPECT_EQ(error, "");
        reference_.fields.clear();
        // A ';' starts a new empty name, spaces are dropped and letters are upper-cased, so "S ;
        // I" and "s;I" both give {"S", "I"}; an empty text gives no keys.
        for (char c : text) {
          if (c == ';')
            reference_.fields.emplace_back();
          else if (c != ' ') {
            if (reference_.fields.empty()) reference_.fields.emplace_back();
            reference_.fields.back() += static_cast<char>(std::toupper(c));
          }
        }
        Rebuild();
        if (!reference_.fields.empty()) {
          // ViewSorted is checked only when keys exist, because clearing the order leaves that
          // flag as it was.
          EXPECT_TRUE(table_->ViewSorted());
        }
        return Check("order " + text);
      }
      case 1: {
        const bool ci = Random(0, 1) == 1;
        const bool desc = Random(0, 1) == 1;
        TRuduvSortOptions options;
        if (ci && desc)
          options = {vsoCaseInsensitive, vsoDescendSort};
        else if (ci)
          options = {vsoCaseInsensitive};
        else if (desc)
          options = {vsoDescendSort};
        // Setting options always rebuilds, even if they equal the current ones.
        table_->setSortOptions(options);
        reference_.caseInsensitive = ci;
        reference_.descending = desc;
        Rebuild();
        return Check(std::string("options") + (ci ? " ci" : "") + (desc ? " desc" : ""));
      }
      case 2:
        table_->First();
        current_ = 0;
        return Check("First");
      case 3:
        table_->Last();
        // With no rows, `current_` becomes −1, but Check returns before using it.
        current_ = n - 1;
        return Check("Last");
      case 4:
      case 5: {
        const int distance = Random(-7, 7);
        table_->MoveBy(distance);
        // MoveBy stops at either end, so the model clamps the position; when the list is empty,
        // `current_` stays as it is.
        if (n > 0) current_ = std::clamp(current_ + distance, 0, n - 1);
        return Check("MoveBy " + std::to_string(distance));
      }
      case 6: {
        if (n == 0) return;
        // The range reaches one past each end. The model expects clamping to 1..n: with n = 10,
        // RecNo 11 gives `current_` 9, and RecNo −1 gives 0.
        const int recNo = Random(-1, n + 1);
        table_->setRecNo(recNo);
        current_ = std::clamp(recNo, 1, n) - 1;
        return Check("RecNo " + std::to_string(recNo));
      }
      case 7:
        table_->RebuildVisibleList(true);
        Rebuild();
        return Check("rebuild");
    }
  }

  ScopedLocale locale_{"it_IT"};
  std::mt19937 rng_;
  Reference reference_;
  std::unique_ptr<TestTable> table_;
  int current_ = 0;
};

TEST_P(IndexOrderModelTest, TheVisibleListFollowsTheReference) {
  // Check's ASSERTs return only from Check, so the loop stops on HasFatalFailure instead of piling
  // up failures.
  for (int k = 0; k < 150 && !HasFatalFailure(); ++k) RandomStep();
}

INSTANTIATE_TEST_SUITE_P(Seeds, IndexOrderModelTest, ::testing::Range(1, 101));

// --- The rules of setting the order ------------------------------------------------

class IndexOrderTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names(TestTable& table) {
    std::vector<std::string> names;
    for (const TRecordEntry* entry : table.VisibleList()) {
      const TRuduvField& field = *table.Store()->FieldAt(1);
      // The name is read as a zero-terminated text from field 1's bytes in each record.
      names.emplace_back(reinterpret_cast<const char*>(entry->data + field.offset));
    }
    return names;
  }

  ScopedLocale locale_{"it_IT"};
};

TEST_F(IndexOrderTest, SettingTheSameTextDoesNothingAndAnotherCaseRebuilds) {
  TestTable table("Table1", TableStream({{"N", TDataType::Integer}, {"S", TDataType::String, 8}},
                                        {{3, Variant("c")}, {1, Variant("a")}, {2, Variant("b")}}));
  // Open then sorts with this stored text.
  table.setIndexFieldNames("S");  // closed: only stored
  table.Open();
  EXPECT_EQ(Names(table), (std::vector<std::string>{"a", "b", "c"}));
  int rebuilds = 0;
  // The BeforeScroll count stands in for the number of rebuilds.
  table.BeforeScroll = [&](TDataSet&) { ++rebuilds; };
  table.setIndexFieldNames("S");
  EXPECT_EQ(rebuilds, 0);
  // "s" differs from "S" as text, so the list rebuilds even though both name the same field.
  table.setIndexFieldNames("s");
  EXPECT_EQ(rebuilds, 1);
  table.setSortOptions({});  // the same options rebuild too
  EXPECT_EQ(rebuilds, 2);
  // No order: store order from then on.
  table.setIndexFieldNames("");
  EXPECT_EQ(Names(table), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(table.ViewSorted());  // left as it was
}

// The sort hook throws, and the failure must still re-enable controls, clear ViewSorted, leave
// store order and keep "c" current; "c" was the last record under the S order.
TEST_F(IndexOrderTest, AFailedSortLeavesTheControlsEnabledAndTheRecordsAsCollected) {
  TestTable table("Table1", TableStream({{"N", TDataType::Integer}, {"S", TDataType::String, 8}},
                                        {{3, Variant("c")}, {1, Variant("a")}, {2, Variant("b")}}));
  table.setIndexFieldNames("S");
  table.Open();
  table.Last();
  table.sort = [] { throw std::bad_alloc(); };
  EXPECT_THROW(table.setIndexFieldNames("N"), std::bad_alloc);
  EXPECT_FALSE(table.ControlsDisabled());
  EXPECT_FALSE(table.ViewSorted());
  EXPECT_EQ(Names(table), (std::vector<std::string>{"c", "a", "b"}));  // in store order
  EXPECT_EQ(table.FieldByName("S").AsString(), "c");                   // still current
  table.sort = nullptr;
  table.setIndexFieldNames("S");
  EXPECT_EQ(Names(table), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(table.FieldByName("S").AsString(), "c");
}

TEST_F(IndexOrderTest, DescendingReversesEveryField) {
  TestTable table(
      "Table1",
      TableStream({{"A", TDataType::Integer}, {"S", TDataType::String, 8}},
                  {{1, Variant("x")}, {2, Variant("p")}, {1, Variant("y")}, {2, Variant("q")}}));
  table.setIndexFieldNames("A;S");
  table.setSortOptions({vsoDescendSort});
  table.Open();
  // Both keys reverse: the A = 2 rows come first, ordered q then p, and the A = 1 rows follow,
  // ordered y then x.
  EXPECT_EQ(Names(table), (std::vector<std::string>{"q", "p", "y", "x"}));
}

// Each case pairs an alignment with the value the store's `rightAligned` is expected to take. Only
// right justification sorts by length first; the others give plain text order.
TEST_F(IndexOrderTest, TheAlignmentOfTheFieldDecidesHowShortTextsSort) {
  const struct {
    TAlignment alignment;
    uint8_t flag;
    std::vector<std::string> order;
  } cases[] = {{taRightJustify, 1, {"9", "10", "100"}},
               {taLeftJustify, 0, {"10", "100", "9"}},
               {taCenter, 2, {"10", "100", "9"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    TestTable table("Table1",
                    TableStream({{"A", TDataType::Integer}, {"S", TDataType::String, 8}},
                                {{1, Variant("100")}, {2, Variant("9")}, {3, Variant("10")}}));
    table.AddField(std::make_unique<TField>("A", TDataType::Integer));
    table.AddField(std::make_unique<TField>("S", TDataType::String, 8)).setAlignment(c.alignment);
    table.setIndexFieldNames("S");
    table.Open();
    EXPECT_EQ(Names(table), c.order);
    EXPECT_EQ(table.Store()->FieldAt(1)->rightAligned, c.flag);
  }
}

// A calculated field fails like a BLOB. The trailing empty name in "A;;" is reported as Field ''
// not found.
TEST_F(IndexOrderTest, KeyFieldsMustBeStoredFieldsOfTheDataset) {
  const std::vector<TFieldDef> fields = {{"A", TDataType::Integer}, {"NOTE", TDataType::Memo}};
  const struct {
    const char* names;
    const char* error;
  } cases[] = {{"NOTE", "Table1: There are calc or BLOB fields in list of key fields"},
               {"A;NOTE", "Table1: There are calc or BLOB fields in list of key fields"},
               {"CALC", "Table1: There are calc or BLOB fields in list of key fields"},
               {"PREZZO", "Table1: Field 'PREZZO' not found"},
               {"A;;", "Table1: Field '' not found"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    TestTable table("Table1", TableStream(fields, {{2}, {1}}));
    table.AddField(std::make_unique<TField>("A", TDataType::Integer));
    table.AddField(std::make_unique<TField>("NOTE", TDataType::Memo));
    table.AddField(std::make_unique<TField>("CALC", TDataType::Integer, 0, fkCalculated));
    table.Open();
    try {
      table.setIndexFieldNames(c.names);
      ADD_FAILURE() << "no error";
    } catch (const ERuduvError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    // The text stays; the list was not rebuilt; the next open fails again.
    EXPECT_EQ(table.IndexFieldNames(), c.names);
    EXPECT_FALSE(table.ViewSorted());
    // Reopening applies the stored text again, so Open fails the same way and the table stays
    // closed until a valid order is set.
    table.Close();
    try {
      table.Open();
      ADD_FAILURE() << "no error";
    } catch (const ERuduvError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_FALSE(table.Active());
    table.setIndexFieldNames("A");
    table.Open();
    EXPECT_EQ(table.FieldByName("A").AsInteger(), 1);
  }
}

// Opening an empty table skips the rebuild, so ViewSorted stays false. A later options change does
// rebuild, yet with no records the filter is never called.
TEST_F(IndexOrderTest, AnEmptyTableRunsNoRebuildAtOpen) {
  TestTable table("Table1", TableStream({{"A", TDataType::Integer}}, {}));
  int filtered = 0;
  table.filter = [&](TRecordEntry&) {
    ++filtered;
    return true;
  };
  table.setIndexFieldNames("A");
  table.Open();
  EXPECT_FALSE(table.ViewSorted());
  EXPECT_EQ(table.RecordCount(), 0);
  table.setSortOptions({vsoCaseInsensitive});
  EXPECT_TRUE(table.ViewSorted());
  EXPECT_EQ(filtered, 0);
}

}  // namespace
}  // namespace ruduv::testing
