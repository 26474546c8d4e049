// The dataset's filter and a plain reference driven side by side: random
// tables, random filter texts (some broken, some naming a missing field), the
// case option, handlers, switching filtering on and off, rebuilds and
// navigation. The reference evaluates each condition from the language's
// rules, with its own wildcard matcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "locale/locale.h"
#include "store/record_data.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// A row as the reference keeps it, mirroring the table's N, QTY, NOME and OK columns.
struct Row {
  int id = 0;
  int qty = 0;
  std::string nome;
  bool ok = false;
};

// One condition as the reference understands it.
struct Condition {
  // kMissing stands for a condition on a field the table lacks; Holds never passes it, and Missing
  // reports any active filter containing one.
  enum Kind { kQty, kNome, kLike, kOk, kMissing } kind = kQty;
  std::string op;
  int number = 0;
  std::string text;
  bool flag = false;
};

// Wildcard matching written plainly: * and % any run, ? and _ one character,
// anything else itself, by the locale's upper-casing. (The masks used here put
// no ? or _ right after a star, where the engine drops them.)
bool Like(const std::string& mask, size_t m, const std::string& text, size_t t) {
  // Recursive match of the mask from position m against the text from t; an exhausted mask matches
  // only an exhausted text, so an empty mask matches only an empty name.
  if (m == mask.size()) return t == text.size();
  if (mask[m] == '*' || mask[m] == '%') {
    // A star tries every split, from consuming nothing up to the whole rest of the text.
    for (size_t k = t; k <= text.size(); ++k)
      if (Like(mask, m + 1, text, k)) return true;
    return false;
  }
  if (t == text.size()) return false;
  if (mask[m] == '?' || mask[m] == '_') return Like(mask, m + 1, text, t + 1);
  // Other characters compare by the locale's upper-casing with or without the case option, so "R%"
  // matches "rosso" either way.
  const TLocale& locale = CurrentLocale();
  return locale.UpperChar(static_cast<uint8_t>(mask[m])) ==
             locale.UpperChar(static_cast<uint8_t>(text[t])) &&
         Like(mask, m + 1, text, t + 1);
}

// Maps a three-way result r to the operator's truth; any operator not listed is taken as ">=".
bool Compare(const std::string& op, int r) {
  if (op == "=") return r == 0;
  if (op == "<>") return r != 0;
  if (op == "<") return r < 0;
  if (op == ">") return r > 0;
  if (op == "<=") return r <= 0;
  return r >= 0;
}

bool Holds(const Condition& c, const Row& row, bool caseInsensitive) {
  switch (c.kind) {
    case Condition::kQty:
      // (qty > n) - (qty < n) yields 1, 0 or -1: qty 2 against 5 gives -1, so "<" and "<=" hold.
      return Compare(c.op, (row.qty > c.number) - (row.qty < c.number));
    case Condition::kNome: {
      // Texts are equal when their lengths are and their characters are, or
      // with the case option when the locale's collation ignoring case says so.
      const bool equal = row.nome.size() == c.text.size() &&
                         (caseInsensitive ? CurrentLocale().CompareIgnoreCase(row.nome, c.text) == 0
                                          : row.nome == c.text);
      return c.op == "=" ? equal : !equal;
    }
    case Condition::kLike:
      return Like(c.text, 0, row.nome, 0);
    case Condition::kOk:
      return row.ok == c.flag;
    case Condition::kMissing:
      break;
  }
  return false;
}

const char* const kNames[] = {"rosso",     "ROSSO",     "Rosso", "bianco", "Bianco",
                              "\xE0rneis", "\xC0rneis", "nero",  "",       "rosa"};
// Masks mix both wildcard styles and include an empty mask and a bare star.
const char* const kMasks[] = {"*o*", "R%",     "ro_so", "*A",  "",
                              "*",   "b?anco", "%SS%",  "n*o", "\xC0*"};
const char* const kOps[] = {"=", "<>", "<", ">", "<=", ">="};

// Each parameter is a seed, so every instance runs its own reproducible sequence of tables and
// steps.
class FilterModelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    rng_.seed(static_cast<unsigned>(GetParam()));
    const int count = Random(1, 30);
    std::vector<std::vector<Variant>> values;
    for (int k = 1; k <= count; ++k) {
      Row row{k, Random(0, 6), kNames[Random(0, 9)], Random(0, 1) == 1};
      rows_.push_back(row);
      values.push_back({row.id, row.qty, Variant(row.nome), row.ok});
    }
    table_ = std::make_unique<TestTable>("Table1", TableStream({{"N", TDataType::Integer},
                                                                {"QTY", TDataType::Integer},
                                                                {"NOME", TDataType::String, 40},
                                                                {"OK", TDataType::Boolean}},
                                                               values));
    // The engine's handler counts its calls and, when the reference has a handler, applies it to a
    // Row built from the current QTY and NOME, so both sides judge the same values.
    table_->OnFilterRecord = [this](TDataSet& dataSet, bool& accept) {
      ++handlerCalls_;
      if (handler_)
        accept = handler_(Row{0, static_cast<int>(dataSet.FieldByName("QTY").AsInteger()),
                              dataSet.FieldByName("NOME").AsString(), false});
    };
    table_->Open();
    // Filtering starts off, so every row is visible and the first one is current.
    visible_ = Passing();
    current_ = visible_.empty() ? 0 : visible_[0];
    Check("open");
  }

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // A random filter text and its conditions; `broken` when it does not parse.
  std::string RandomFilter(std::vector<Condition>& conditions, bool& broken) {
    broken = Random(0, 9) == 0;
    // One filter in ten is broken by an unclosed quote or a trailing OR; the caller then leaves
    // the reference's conditions unchanged.
    if (broken) return Random(0, 1) ? "QTY > 1 AND NOME = 'rosso" : "QTY > 1 AND OK = TRUE OR";
    std::string text;
    const int count = Random(0, 3);
    for (int i = 0; i < count; ++i) {
      Condition c;
      std::string written;
      switch (Random(0, 9)) {
        case 0:
        case 1:
        case 2:
          c.kind = Condition::kQty;
          c.op = kOps[Random(0, 5)];
          c.number = Random(0, 6);
          written = "QTY " + c.op + " " + std::to_string(c.number);
          break;
        case 3:
          c.kind = Condition::kQty;
          c.op = "=";
          // The reference treats this condition as QTY = 0 through the default number, and the
          // lower-case name must still find QTY.
          written = "qty = NULL";
          break;
        case 4:
        case 5:
          c.kind = Condition::kNome;
          c.op = Random(0, 1) ? "=" : "<>";
          c.text = kNames[Random(0, 9)];
          written = "NOME " + c.op + " '" + c.text + "'";
          break;
        case 6:
        case 7:
          c.kind = Condition::kLike;
          c.text = kMasks[Random(0, 9)];
          // The mixed-case field name and the double-quoted mask must parse the same as the other
          // forms.
          written = "Nome LIKE \"" + c.text + "\"";
          break;
        case 8:
          c.kind = Condition::kOk;
          c.flag = Random(0, 1) == 1;
          written = std::string("OK = ") + (c.flag ? "TRUE" : "FALSE");
          break;
        default:
          c.kind = Condition::kMissing;
          written = "NOPE = 1";
          break;
      }
      conditions.push_back(c);
      // Conditions are joined by AND, and zero conditions give an empty filter text.
      text += (i ? " AND " : "") + written;
    }
    return text;
  }

  // A condition on a missing field matters only while filtering is on.
  bool Missing() const {
    return filtered_ && std::any_of(conditions_.begin(), conditions_.end(), [](const Condition& c) {
             return c.kind == Condition::kMissing;
           });
  }

  // The ids of a rebuild now, and how many calls of the handler it makes.
  std::vector<int> Passing(int* calls = nullptr) const {
    std::vector<int> ids;
    int handled = 0;
    for (const Row& row : rows_) {
      // With filtering off every row is visible and the handler is not counted.
      if (filtered_) {
        if (!std::all_of(conditions_.begin(), conditions_.end(),
                         [&](const Condition& c) { return Holds(c, row, caseInsensitive_); }))
          continue;
        // The handler is counted only for rows that pass every condition, matching when the engine
        // calls it.
        ++handled;
        if (handler_ && !handler_(row)) continue;
      }
      ids.push_back(row.id);
    }
    if (calls != nullptr) *calls = handled;
    return ids;
  }

  // The reference's rebuild; false when the engine must fail before the list
  // changes.
  bool Rebuild(bool keepCurrent) {
    if (Missing()) return false;
    int calls = 0;
    visible_ = Passing(&calls);
    expectedCalls_ = calls;
    // With keepCurrent the current row stays if still visible; otherwise the first visible row
    // becomes current, or 0 when none is.
    if (!keepCurrent || std::find(visible_.begin(), visible_.end(), current_) == visible_.end())
      current_ = visible_.empty() ? 0 : visible_[0];
    return true;
  }

  // Runs `action`, which fails exactly when `fails`, with "Field NOPE is not
  // found" then.
  void Expect(const std::function<void()>& action, bool fails) {
    handlerCalls_ = 0;
    std::string error = "none";
    try {
      action();
    } catch (const ERuduvError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, fails ? "Table1: Field NOPE is not found" : "none");
    if (!fails) {
      // The handler-call count is checked only after a successful action, and must be zero while
      // filtering is off.
      EXPECT_EQ(handlerCalls_, filtered_ ? expectedCalls_ : 0);
    }
  }

  void Check(const std::string& what) {
    SCOPED_TRACE(what);
    std::vector<int> ids;
    for (const TRecordEntry* entry : table_->VisibleList())
      ids.push_back(LoadSlot<int32_t>(entry->data + table_->Store()->FieldAt(0)->offset));
    ASSERT_EQ(ids, visible_);
    EXPECT_EQ(table_->RecordCount(), static_cast<int>(visible_.size()));
    EXPECT_EQ(table_->IsEmpty(), visible_.empty());
    if (!visible_.empty()) {
      ASSERT_EQ(table_->FieldByName("N").AsInteger(), current_);
    }
    EXPECT_EQ(table_->State(), dsBrowse);
    EXPECT_FALSE(table_->ControlsDisabled());
  }

  void RandomStep() {
    switch (Random(0, 7)) {
      case 0: {
        std::vector<Condition> conditions;
        bool broken = false;
        const std::string text = RandomFilter(conditions, broken);
        if (broken) {
          // A text that does not parse raises from setFilter and leaves the list and the current
          // record as they were.
          EXPECT_THROW(table_->setFilter(text), ERuduvError);
          return Check("broken filter " + text);
        }
        conditions_ = conditions;
        // A parsed filter naming the missing field raises only while filtering is on, and the
        // reference's list then stays unchanged.
        Expect([&] { table_->setFilter(text); }, !Rebuild(true));
        return Check("filter " + text);
      }
      case 1: {
        // Two draws in three turn filtering on.
        const bool value = Random(0, 2) != 0;
        filtered_ = value;
        const bool rebuilt = Rebuild(true);
        Expect([&] { table_->setFiltered(value); }, !rebuilt);
        // After a successful switch the first visible record becomes current even when the old one
        // is still visible.
        if (rebuilt) current_ = visible_.empty() ? 0 : visible_[0];
        return Check(value ? "filtered" : "not filtered");
      }
      case 2: {
        caseInsensitive_ = Random(0, 1) == 1;
        // The reference does not rebuild here, so the engine's list must not change on this option
        // alone.
        table_->setFilterOptions(caseInsensitive_ ? TFilterOptions{foCaseInsensitive}
                                                  : TFilterOptions{});
        return Check(caseInsensitive_ ? "case option" : "no case option");
      }
      case 3: {
        const int which = Random(0, 2);
        // Changing the handler likewise leaves the list until the next rebuild.
        if (which == 0) handler_ = nullptr;
        if (which == 1) handler_ = [](const Row& row) { return row.qty % 2 == 1; };
        if (which == 2) handler_ = [](const Row& row) { return row.nome.rfind('r', 0) != 0; };
        return Check("handler " + std::to_string(which));
      }
      case 4:
        Expect([&] { table_->RebuildVisibleList(true); }, !Rebuild(true));
        return Check("rebuild");
      case 5: {
        // Toggles ordering by N; rows are created in N order, so the expected list order is the
        // same either way.
        const std::string order = table_->IndexFieldNames().empty() ? "N" : "";
        Expect([&] { table_->setIndexFieldNames(order); }, !Rebuild(true));
        return Check("order " + order);
      }
      case 6: {
        if (visible_.empty()) return;
        const int n = static_cast<int>(visible_.size());
        const int recNo = Random(1, n);
        table_->setRecNo(recNo);
        current_ = visible_[static_cast<size_t>(recNo - 1)];
        return Check("RecNo " + std::to_string(recNo));
      }
      case 7: {
        table_->Close();
        // Reopening with an active filter on a missing field fails and leaves the dataset closed;
        // filtering is then turned off on both sides so the next open succeeds.
        if (Missing()) {
          Expect([&] { table_->Open(); }, true);
          EXPECT_FALSE(table_->Active());
          filtered_ = false;
          table_->setFiltered(false);
        }
        table_->Open();
        // A reopen does not keep the current record: the first visible one becomes current.
        Rebuild(false);
        return Check("reopen");
      }
    }
  }

  ScopedLocale locale_{"it_IT"};
  std::mt19937 rng_;
  std::vector<Row> rows_;
  std::unique_ptr<TestTable> table_;
  // The reference.
  std::vector<Condition> conditions_;
  bool filtered_ = false;
  bool caseInsensitive_ = false;
  std::function<bool(const Row&)> handler_;
  std::vector<int> visible_;
  int current_ = 0;
  int expectedCalls_ = 0;
  int handlerCalls_ = 0;
};

TEST_P(FilterModelTest, TheVisibleListFollowsTheReference) {
  // Up to 150 random steps per seed, stopping at the first fatal failure so a broken list is not
  // compared over and over.
  for (int k = 0; k < 150 && !HasFatalFailure(); ++k) RandomStep();
}

// Seeds 1 to 100, one test instance each.
INSTANTIATE_TEST_SUITE_P(Seeds, FilterModelTest, ::testing::Range(1, 101));

}  // namespace
}  // namespace ruduv::testing
