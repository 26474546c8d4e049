// The dataset's filter: Filter, Filtered, the case option and OnFilterRecord
// applied by the rebuild of the visible list; the errors of the preparation,
// of the pass and of the assignment, and what each leaves behind; the test
// that find record uses with the filter off.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "data/find_filter.h"
#include "store/record_data.h"
#include "support/raised_text.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

const std::vector<TFieldDef> kFields = {{"N", TDataType::Integer},
                                        {"QTY", TDataType::Integer},
                                        {"NOME", TDataType::String, 40},
                                        {"PREZZO", TDataType::Float}};

// N, QTY, NOME, PREZZO.
const std::vector<std::vector<Variant>> kRows = {{1, 3, Variant("rosso"), 1.5},
                                                 {2, 8, Variant("Bianco"), 2.0},
                                                 {3, 6, Variant("ROSSO"), 3.0},
                                                 {4, 1, Variant("rosato"), 4.0},
                                                 {5, 9, Variant("Rosso di Montalcino"), 5.0},
                                                 {6, 7, Variant("bianco"), 6.0},
                                                 {7, 2, Variant(""), 0.0},
                                                 {8, 10, Variant("nero"), 8.0}};

using Ids = std::vector<int>;

// Collects the N of each entry in the visible list, in list order, by reading the packed data at
// field 0's offset. It does not move the cursor, so it shows the list as the last rebuild left it,
// not whatever the current record holds.
Ids Visible(const TestTable& table) {
  Ids ids;
  for (const TRecordEntry* entry : table.VisibleList())
    ids.push_back(LoadSlot<int32_t>(entry->data + table.Store()->FieldAt(0)->offset));
  return ids;
}

// Reads N through the field, so it tells which record is current.
int Current(const TDataSet& table) {
  return static_cast<int>(table.FieldByName("N").AsInteger());
}

// Filters `table` through the find box's handler for `test`, the test
// described to the dataset or not, as the find box does it.
void FilterByFindBox(TestTable& table, const TFindTest& test, bool described) {
  // The shared_ptr lets each copy of the handler use one TFindFilter. The field name is captured
  // by value, so the handler does not read `test` when it runs.
  auto find = std::make_shared<TFindFilter>(test);
  table.OnFilterRecord = [find, field = test.fieldName](TDataSet& dataSet, bool& accept) {
    accept = find->Matches(dataSet.FieldByName(field));
  };
  // The description names the field and the typed text, with an empty second argument and a
  // pointer to the test itself; the rebuild started on the next line is where it is used.
  if (described) table.HintFilterStep(test.fieldName + ":" + test.text, "", &test);
  // Turning filtering on rebuilds the visible list through the handler installed above.
  table.setFiltered(true);
}

// Each test gets a Table1 built from kFields and kRows. locale_ is declared before table_, so the
// locale is set before the table is built and is undone only after the table is destroyed.
class FilterTest : public ::testing::Test {
 protected:
  FilterTest() : table_("Table1", TableStream(kFields, kRows)) {}

  ScopedLocale locale_{"it_IT"};
  TestTable table_;
};

// Worked cases: QTY > 5 keeps QTY 8, 6, 9, 7 and 10, which are N 2, 3, 5, 6 and 8. oddQty alone
// keeps QTY 3, 1, 9 and 7 (N 1, 4, 5, 6), and the two together keep 5 and 6. Case 7 matches
// "rosso" and "ROSSO" but not "Rosso di Montalcino". Case 9 shows the empty NOME compares equal to
// NULL. Case 10 finds the lowercase field name. With Filtered off (cases 2, 3 and 14), neither the
// expression nor the handler applies, and case 14's mismatched types raise nothing.
TEST_F(FilterTest, TheExpressionTheCaseOptionAndTheHandlerDecideWhatIsVisible) {
  const auto oddQty = [](TDataSet& dataSet, bool& accept) {
    accept = dataSet.FieldByName("QTY").AsInteger() % 2 == 1;
  };
  const struct {
    int id;
    const char* filter;
    bool filtered;
    bool caseInsensitive;
    bool handler;
    Ids visible;
  } cases[] = {
      {1, "", true, false, false, {1, 2, 3, 4, 5, 6, 7, 8}},
      {2, "QTY > 5", false, false, false, {1, 2, 3, 4, 5, 6, 7, 8}},
      {3, "", false, false, true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {4, "QTY > 5", true, false, false, {2, 3, 5, 6, 8}},
      {5, "QTY > 5 AND PREZZO < 6", true, false, false, {2, 3, 5}},
      {6, "NOME = 'rosso'", true, false, false, {1}},
      {7, "NOME = 'rosso'", true, true, false, {1, 3}},
      {8, "NOME LIKE 'ROSSO*'", true, false, false, {1, 3, 5}},
      {9, "NOME = NULL", true, false, false, {7}},
      {10, "NOME > 'a' AND nome < 'c'", true, true, false, {2, 6}},
      {11, "", true, false, true, {1, 4, 5, 6}},
      {12, "QTY > 5", true, false, true, {5, 6}},
      {13, "QTY > 100", true, false, false, {}},
      {14, "PREZZO = QTY AND QTY > 100", false, false, false, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  // Every case builds a fresh table and sets everything before Open, so Open performs the first
  // rebuild.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TestTable table("Table1", TableStream(kFields, kRows));
    table.setFilter(c.filter);
    table.setFilterOptions(c.caseInsensitive ? TFilterOptions{foCaseInsensitive}
                                             : TFilterOptions{});
    if (c.handler) table.OnFilterRecord = oddQty;
    table.setFiltered(c.filtered);
    table.Open();
    EXPECT_EQ(Visible(table), c.visible);
    EXPECT_EQ(table.RecordCount(), static_cast<int>(c.visible.size()));
    EXPECT_EQ(table.IsEmpty(), c.visible.empty());
    if (!c.visible.empty()) {
      // After Open, the current record is the first visible one.
      EXPECT_EQ(table.FieldByName("N").AsInteger(), c.visible[0]);
    }
  }
}

TEST_F(FilterTest, TheHandlerSeesOnlyTheEntriesThatPassTheExpression) {
  // Every record reaches it through the fields, the record under test and not
  // the current one, with Accept preset to true.
  table_.Open();
  // The current record is N 4, whose QTY 1 fails the expression. The handler must still read each
  // record under test, and the rebuild leaves N 3, the first visible record, current.
  table_.setRecNo(4);
  std::vector<std::string> names;
  std::vector<bool> presets;
  std::string text;
  int calls = 0;
  table_.OnFilterRecord = [&](TDataSet& dataSet, bool& accept) {
    EXPECT_EQ(&dataSet, &table_);
    EXPECT_EQ(dataSet.State(), dsFilter);
    presets.push_back(accept);
    const TField& nome = dataSet.FieldByName("NOME");
    nome.ReadAsString(text);
    EXPECT_EQ(text, nome.AsString());
    names.push_back(text);
    // Calls 2 and 4 accept, which are ROSSO (N 3) and bianco (N 6).
    accept = ++calls % 2 == 0;  // every second one
  };
  table_.setFilter("QTY > 5");
  // Assigning the filter while Filtered is off runs no pass.
  EXPECT_TRUE(names.empty());  // not filtered yet
  table_.setFiltered(true);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Bianco", "ROSSO", "Rosso di Montalcino", "bianco", "nero"}));
  EXPECT_EQ(presets, std::vector<bool>(5, true));
  EXPECT_EQ(Visible(table_), (Ids{3, 6}));
  // The pass puts the dataset in dsFilter and returns it to dsBrowse afterwards.
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(Current(table_), 3);
}

TEST_F(FilterTest, TheCurrentRecordStaysOnAssigningFilterAndMovesToTheFirstOnFiltered) {
  // With index QTY, the order by QTY 1, 2, 3, 6, 7, 8, 9, 10 gives the N values shown.
  table_.setIndexFieldNames("QTY");  // 4 7 1 3 6 2 5 8
  table_.Open();
  // RecNo counts in index order, so position 4 is N 3.
  table_.setRecNo(4);
  ASSERT_EQ(Current(table_), 3);
  const struct {
    int id;
    std::function<void()> step;
    Ids visible;
    int current;
  } steps[] = {
      {1, [&] { table_.setFilter("QTY > 1"); }, {4, 7, 1, 3, 6, 2, 5, 8}, 3},  // not filtered
      {2, [&] { table_.setFiltered(true); }, {7, 1, 3, 6, 2, 5, 8}, 7},
      {3, [&] { table_.setRecNo(4); }, {7, 1, 3, 6, 2, 5, 8}, 6},
      {4, [&] { table_.setFilter("QTY > 4"); }, {3, 6, 2, 5, 8}, 6},  // still passes: stays
      {5, [&] { table_.setFilter("QTY > 7"); }, {2, 5, 8}, 2},        // gone: the first
      {6, [&] { table_.setRecNo(2); }, {2, 5, 8}, 5},
      {7, [&] { table_.setFiltered(true); }, {2, 5, 8}, 2},  // the same value again
      {8, [&] { table_.setFiltered(false); }, {4, 7, 1, 3, 6, 2, 5, 8}, 4},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.id);
    s.step();
    EXPECT_EQ(Visible(table_), s.visible);
    EXPECT_EQ(Current(table_), s.current);
  }
}

// Among the visible 2, 3, 5, 6, 8, RecNo 2 is N 3. Setting its QTY to 0 fails the expression, but
// Post, First and Last do not rebuild, so N 3 stays listed until the setFiltered call rebuilds.
TEST_F(FilterTest, AnEditedRecordStaysVisibleUntilTheNextRebuild) {
  table_.setFilter("QTY > 5");
  table_.setFiltered(true);
  table_.Open();
  table_.setRecNo(2);
  ASSERT_EQ(Current(table_), 3);
  table_.Edit();
  table_.FieldByName("QTY").setAsInteger(0);
  table_.Post();
  table_.First();
  table_.Last();
  EXPECT_EQ(Visible(table_), (Ids{2, 3, 5, 6, 8}));
  table_.setFiltered(true);
  EXPECT_EQ(Visible(table_), (Ids{2, 5, 6, 8}));
}

TEST_F(FilterTest, OptionsAndHandlersTakeEffectAtTheNextRebuild) {
  table_.setFilter("NOME = 'ROSSO'");
  table_.setFiltered(true);
  table_.Open();
  EXPECT_EQ(Visible(table_), (Ids{3}));
  // Neither the option nor the handler triggers a rebuild, so the list stays {3}.
  table_.setFilterOptions({foCaseInsensitive});
  table_.OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  EXPECT_EQ(Visible(table_), (Ids{3}));
  table_.OnFilterRecord = nullptr;
  // The handler is cleared first. With only the case option, 'ROSSO' then matches rosso and ROSSO.
  table_.RebuildVisibleList(true);
  EXPECT_EQ(Visible(table_), (Ids{1, 3}));
  // Closing keeps the filter; opening applies it.
  table_.Close();
  EXPECT_EQ(table_.Filter(), "NOME = 'ROSSO'");
  EXPECT_TRUE(table_.Filtered());
  table_.Open();
  EXPECT_EQ(Visible(table_), (Ids{1, 3}));
}

// --- Errors --------------------------------------------------------------------------

TEST_F(FilterTest, ABindingErrorLeavesTheListAndComesBackAtEveryRebuild) {
  // The mask is 62 characters long.
  std::string stars;  // 31 starred elements, the last one at position 62
  for (int i = 0; i < 31; ++i) stars += "*a";
  const struct {
    int id;
    std::string filter;
    std::string error;
  } cases[] = {
      {1, "NOPE > 1", "Table1: Field NOPE is not found"},
      {2, "QTY > 1 AND 'Prezzo unitario' < 3", "Table1: Field Prezzo unitario is not found"},
      {3, "QTY = ALTRO", "Table1: Field ALTRO is not found"},
      {4, "NOME LIKE QTY", "Table1: Error in comparison expression"},
      {5, "NOME LIKE '" + stars + "'", "'" + stars + "' is an invalid mask at (62)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TestTable table("Table1", TableStream(kFields, kRows));
    table.Open();
    table.setRecNo(3);
    // Assigning while Filtered is off only parses the text. Field names and comparisons are
    // checked at binding, so no error is raised yet.
    table.setFilter(c.filter);  // not filtered: nothing is bound
    EXPECT_EQ(Visible(table), (Ids{1, 2, 3, 4, 5, 6, 7, 8}));
    // Four ways to start a rebuild. Each raises the binding error and leaves the list, the current
    // record and Filtered as they were, with the state back in dsBrowse and controls enabled
    // again.
    const std::function<void()> rebuilds[] = {
        [&] { table.setFiltered(true); },
        [&] { table.RebuildVisibleList(true); },
        [&] { table.setIndexFieldNames("NOME"); },
        [&] { table.setFilter(c.filter); },
    };
    for (const auto& rebuild : rebuilds) {
      EXPECT_EQ(RaisedText(rebuild), c.error);
      EXPECT_TRUE(table.Filtered());
      EXPECT_EQ(Visible(table), (Ids{1, 2, 3, 4, 5, 6, 7, 8}));
      EXPECT_EQ(Current(table), 3);
      EXPECT_EQ(table.State(), dsBrowse);
      EXPECT_FALSE(table.ControlsDisabled());
    }
    // Closed, the filter is kept; opening fails with it.
    table.Close();
    // Open binds the kept filter and fails, leaving the table inactive until filtering is turned
    // off.
    EXPECT_EQ(RaisedText([&] { table.Open(); }), c.error);
    EXPECT_FALSE(table.Active());
    table.setFiltered(false);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 8);
  }
}

TEST_F(FilterTest, AnErrorInThePassKeepsThePreviousListAndADatasetThatWorks) {
  const struct {
    int id;
    const char* filter;
    bool raisingHandler;
    std::string error;
  } cases[] = {
      {1, "QTY > 4 AND PREZZO = QTY", false, "Table1: Types of compared fields are not equal"},
      {2, "", true, "Table1: fallito"},
      {3, "QTY > 4", true, "Table1: fallito"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TestTable table("Table1", TableStream(kFields, kRows));
    // QTY < 8 keeps QTY 3, 6, 1, 7 and 2, which are N 1, 3, 4, 6 and 7.
    table.setFilter("QTY < 8");
    table.setFiltered(true);
    table.Open();
    table.setRecNo(4);  // 1 3 4 6 7: on 6
    int scrolls = 0;
    table.AfterScroll = [&](TDataSet&) { ++scrolls; };
    if (c.raisingHandler)
      table.OnFilterRecord = [](TDataSet& dataSet, bool&) {
        // N 5 has QTY 9, so it reaches the handler both with no expression and with QTY > 4.
        if (dataSet.FieldByName("N").AsInteger() == 5) RaiseError("Table1", "fallito");
      };
    // These errors arise while entries are tested, after binding succeeded.
    EXPECT_EQ(RaisedText([&] { table.setFilter(c.filter); }), c.error);
    // The new text is kept even though the pass failed, unlike a syntax error.
    EXPECT_EQ(table.Filter(), c.filter);
    EXPECT_EQ(Visible(table), (Ids{1, 3, 4, 6, 7}));
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_FALSE(table.ControlsDisabled());
    // The failed pass fires no AfterScroll and keeps both the current record and its RecNo.
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(Current(table), 6);
    EXPECT_EQ(table.RecNo(), 4);
    table.Next();
    EXPECT_EQ(Current(table), 7);
    table.OnFilterRecord = nullptr;
    table.setFilter("QTY > 7");
    // With the handler gone, the kept text works again: QTY > 7 gives N 2, 5 and 8.
    EXPECT_EQ(Visible(table), (Ids{2, 5, 8}));
  }
}

// Syntax errors are raised by setFilter itself, whether the table is open or closed.
TEST_F(FilterTest, ASyntaxErrorLeavesThePreviousFilterInForce) {
  // Conditions parsed before the error (QTY > 1, NOME = 'x') apply nowhere.
  const struct {
    int id;
    const char* filter;
    const char* error;
  } cases[] = {
      {1, "QTY > 1 AND NOME = 'x' OR PREZZO > 1", "Error in comparison expression"},
      {2, "QTY > 1 AND NOME = 'x", "Unmatched quote"},
      {3, "QTY > 1)", "Unmatched parentheses"},
      {4, "QTY > -1", "Error in comparison expression"},
      {5, "QTY\t> 1", "Invalid symbol in parameter/identificator/reserved word"},
      {6, "COUNT(*) > 1", "Symbol * is not supported in aggregate function argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    for (const bool open : {false, true}) {
      TestTable table("Table1", TableStream(kFields, kRows));
      table.setFilter("QTY > 6");
      table.setFiltered(true);
      if (open) table.Open();
      EXPECT_EQ(RaisedText([&] { table.setFilter(c.filter); }), c.error);
      EXPECT_EQ(table.Filter(), "QTY > 6");
      if (!open) table.Open();
      table.RebuildVisibleList(true);
      // The kept QTY > 6 still applies: QTY 8, 9, 7 and 10 are N 2, 5, 6 and 8.
      EXPECT_EQ(Visible(table), (Ids{2, 5, 6, 8}));
    }
  }
  // While filtering is off the text is parsed all the same.
  table_.Open();
  // Even while filtering is off, the text is parsed at assignment, so a bad text is refused and
  // Filter stays empty.
  EXPECT_EQ(RaisedText([&] { table_.setFilter("QTY = 'x"); }), "Unmatched quote");
  EXPECT_EQ(table_.Filter(), "");
}

TEST_F(FilterTest, ARefreshWhosePassFailsLeavesAnEmptyDatasetThatWorks) {
  table_.setFiltered(true);
  table_.Open();
  table_.setRecNo(3);
  table_.OnFilterRecord = [](TDataSet&, bool&) { RaiseError("Table1", "fallito"); };
  // The handler raises on the first entry, so the refresh ends with no visible records while the
  // dataset stays in dsBrowse.
  EXPECT_EQ(RaisedText([&] { table_.Refresh(); }), "Table1: fallito");
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(table_.RecordCount(), 0);
  EXPECT_TRUE(table_.IsEmpty());
  table_.First();
  EXPECT_TRUE(table_.IsEmpty());
  table_.OnFilterRecord = nullptr;
  // After the failed refresh, a rebuild without the handler restores all 8 records, with the first
  // current.
  table_.setFiltered(true);
  EXPECT_EQ(table_.RecordCount(), 8);
  EXPECT_EQ(Current(table_), 1);
  // Later rebuilds keep the current record as ever.
  table_.setRecNo(3);
  table_.setIndexFieldNames("QTY");  // 4 7 1 3 6 2 5 8
  // N 3 was current, and in QTY order it sits at position 4, so the index change keeps it.
  EXPECT_EQ(table_.RecNo(), 4);
  table_.Next();
  EXPECT_EQ(Current(table_), 6);
}

// --- The test without Filtered, for find record ---------------------------------------

TEST_F(FilterTest, TheFilterTestWorksWithFilteringOff) {
  table_.Open();
  // N 2, Bianco, becomes current.
  table_.setRecNo(2);
  table_.setFilter("QTY > 5");
  table_.OnFilterRecord = [](TDataSet& dataSet, bool& accept) {
    EXPECT_EQ(dataSet.State(), dsFilter);
    accept = dataSet.FieldByName("NOME").AsString().find('o') != std::string::npos;
  };
  // Prepare binds the expression without Filtered, so EntryPassesFilter can apply it and then the
  // handler to any entry. QTY > 5 leaves 2, 3, 5, 6 and 8. The lowercase 'o' test then drops
  // ROSSO, giving 2, 5, 6, 8.
  table_.PrepareFilterConditions();
  Ids passing;
  for (TRecordEntry* entry : table_.VisibleList())
    if (table_.EntryPassesFilter(*entry))
      passing.push_back(LoadSlot<int32_t>(entry->data + table_.Store()->FieldAt(0)->offset));
  // Releasing returns the dataset to dsBrowse on the current record. No list was rebuilt, so all 8
  // records remain.
  table_.ReleaseFilterConditions();
  EXPECT_EQ(passing, (Ids{2, 5, 6, 8}));
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(table_.FieldByName("NOME").AsString(), "Bianco");  // the current record again
  EXPECT_EQ(table_.RecordCount(), 8);

  // The unknown field surfaces when PrepareFilterConditions binds.
  table_.setFilter("NOPE = 1");
  EXPECT_EQ(RaisedText([&] { table_.PrepareFilterConditions(); }),
            "Table1: Field NOPE is not found");
}

TEST_F(FilterTest, ReadsOutsideAPassAreForgottenWhenTheStoreIsReloaded) {
  // A pass asks ahead for the values that the handler reads; what it read
  // outside a pass refers to descriptors that a refresh replaces.
  std::vector<std::vector<Variant>> rows;
  // Forty rows whose names are "vino 1" to "vino 40". Only "vino 1" to "vino 9" are six characters
  // long, hence the 9 records at the end.
  for (int i = 1; i <= 40; ++i) rows.push_back({i, i, Variant("vino " + std::to_string(i))});
  TestTable table("Table1", TableStream(kFields, rows));
  table.Open();
  table.OnFilterRecord = [](TDataSet& dataSet, bool& accept) {
    accept = dataSet.FieldByName("NOME").AsString().size() == 6;
  };
  // The handler is run outside any pass, before the refresh reloads the store.
  EXPECT_TRUE(table.EntryPassesFilter(*table.VisibleList()[0]));
  table.Refresh();
  EXPECT_EQ(table.RecordCount(), 40);
  table.setFiltered(true);
  EXPECT_EQ(table.RecordCount(), 9);
}

TEST_F(FilterTest, AHandlerMayFilterAnotherDataset) {
  TestTable other("Other", TableStream(kFields, kRows));
  other.setFilter("QTY < 3");
  other.Open();
  table_.setFilter("QTY > 5");
  // Filtering Other keeps QTY 1 and 2 (N 4 and 7), so the count is 2 and every entry is accepted.
  // The nested rebuild leaves this table's pass intact.
  table_.OnFilterRecord = [&](TDataSet&, bool& accept) {
    other.setFiltered(true);
    accept = other.RecordCount() == 2;
  };
  table_.setFiltered(true);
  table_.Open();
  EXPECT_EQ(Visible(table_), (Ids{2, 3, 5, 6, 8}));
}

// The find box's test reads the stored text in place, as the field reads it
// (a persistent field may cut it), and finds the typed text at its start or
// anywhere, with or without regard to case. Described to the dataset, which
// then runs it over its packed copy of the field, it keeps the same records.
TEST_F(FilterTest, TheFindFilterSearchesTheFieldsTextAsTheFieldReadsIt) {
  struct Case {
    const char* text;
    bool anywhere;
    bool ignoreCase;
    // A persistent NOME of size 8 reads "Rosso di", so "montalcino" is not found. Size 7 reads
    // "Rosso d", so "rosso d" matches at the start.
    int nameSize;  // of a persistent NOME; 0: the default fields
    Ids visible;
  };
  const Case cases[] = {
      {"rosso", true, true, 0, {1, 3, 5}},
      {"rosso", true, false, 0, {1}},
      {"ROS", false, true, 0, {1, 3, 4, 5}},
      {"montalcino", true, true, 0, {5}},
      {"montalcino", true, true, 8, {}},
      {"rosso d", false, true, 7, {5}},
      {"", false, true, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"o", true, true, 0, {1, 2, 3, 4, 5, 6, 8}},
  };
  for (const Case& c : cases) {
    for (const bool described : {false, true}) {
      SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.nameSize) +
                   (described ? ", described" : ""));
      TestTable table("Table1", TableStream(kFields, kRows));
      // Persistent fields are added before Open, with only NOME's size changed.
      if (c.nameSize > 0)
        for (const TFieldDef& def : kFields)
          table.AddField(std::make_unique<TField>(def.Name, def.Type,
                                                  def.Name == "NOME" ? c.nameSize : def.Size));
      table.Open();
      const TFindTest test{"NOME", c.text, c.anywhere, c.ignoreCase};
      // Each case runs both with and without the description, and both must give the same list.
      FilterByFindBox(table, test, described);
      EXPECT_EQ(Visible(table), c.visible);
    }
  }
}

// Ignoring accents folds both texts (FoldAccents) before the search, with or
// without regard to case; the same described to the dataset.
TEST(FindFilterTest, IgnoringAccentsFindsTheTextWithOrWithoutThem) {
  ScopedLocale locale("it_IT");
  const std::vector<TFieldDef> fields = {{"N", TDataType::Integer},
                                         {"NOME", TDataType::String, 40}};
  const std::vector<std::vector<Variant>> rows = {
      {1, Variant("Cir\xF2")},        {2, Variant("per\xF2")},          {3, Variant("Barolo")},
      {4, Variant("Prezzo 12 \x80")}, {5, Variant("Stra\xDF" "e")},    {6, Variant("C\x9Cur")},
      {7, Variant("CIR\xD2")},        {8, Variant("\x8Eilavka")},      {9, Variant("Pero")}};
  struct Case {
    const char* text;
    bool anywhere;
    bool ignoreCase;
    bool ignoreAccents;
    Ids visible;
  };
  const Case cases[] = {
      {"pero", true, true, true, {2, 9}},
      {"pero", true, true, false, {9}},  // the default regards accents
      {"per\xF2", true, true, true, {2, 9}},
      {"cir\xF2", true, true, true, {1, 7}},
      {"CIRO", true, true, true, {1, 7}},
      {"CIRO", true, false, true, {7}},  // case still counts when it is regarded
      {"Ciro", false, false, true, {1}},
      {"\x80", true, true, true, {4}},  // the euro sign is no letter
      {"12 \x80", false, true, true, {}},
      {"rolo", true, true, true, {3}},  // no accents on either side
      {"strasse", true, true, true, {5}},
      {"stras", false, true, true, {5}},  // the fold reaches past the needle's start
      {"Stra\xDF", false, true, true, {5}},
      {"coeur", true, true, true, {6}},
      {"cour", true, true, true, {}},
      {"zilavka", false, true, true, {8}},
  };
  for (const Case& c : cases) {
    for (const bool described : {false, true}) {
      SCOPED_TRACE(std::string(c.text) + (c.anywhere ? " anywhere" : " at the start") +
                   (c.ignoreCase ? ", any case" : "") + (c.ignoreAccents ? ", any accent" : "") +
                   (described ? ", described" : ""));
      // Each case again runs without and with the description, and must give the same list both
      // ways.
      TestTable table("Table1", TableStream(fields, rows));
      table.Open();
      FilterByFindBox(table, {"NOME", c.text, c.anywhere, c.ignoreCase, c.ignoreAccents},
                      described);
      EXPECT_EQ(Visible(table), c.visible);
    }
  }
}

// A described test stands for the handler only: the expression and the range
// still apply, a field the packed copy cannot hold (a number, read as its
// text) is searched through the handler, and so is every record while the
// dataset is not filtered.
TEST_F(FilterTest, ADescribedFindTestKeepsWhatTheHandlerKeeps) {
  struct Case {
    TFindTest test;
    const char* expression;
    const char* range;  // from and to over N; none when empty
    Ids visible;
  };
  const Case cases[] = {
      {{"NOME", "ross", true, true}, "", "", {1, 3, 5}},
      {{"nome", "ross", true, true}, "QTY > 4", "", {3, 5}},
      {{"NOME", "ros", false, true}, "", "2\t4\t", {3, 4}},
      {{"NOME", "o", true, false}, "PREZZO < 6", "3\t8\t", {4, 5}},
      {{"N", "1", true, true}, "", "", {1}},
      {{"QTY", "1", true, true}, "", "", {4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.test.fieldName + " '" + c.test.text + "' " + c.expression + " " + c.range);
    TestTable table("Table1", TableStream(kFields, kRows));
    table.Open();
    if (*c.range != '\0') {
      table.setRangeFieldNames("N");
      const std::string range = c.range;
      // For "2\t4\t", `to` is 2, so the bounds are "2\t" and "4\t".
      const size_t to = range.find('\t') + 1;
      table.SetRangeBounds(range.substr(0, to), range.substr(to));
    }
    table.setFilter(c.expression);
    FilterByFindBox(table, c.test, true);
    EXPECT_EQ(Visible(table), c.visible);
  }
  TestTable table("Table1", TableStream(kFields, kRows));
  table.Open();
  const TFindTest test{"NOME", "ross", true, true};
  TFindFilter find(test);
  table.OnFilterRecord = [&](TDataSet& dataSet, bool& accept) {
    accept = find.Matches(dataSet.FieldByName("NOME"));
  };
  // The dataset is not filtered here, so the rebuild below applies neither the handler nor the
  // description and all 8 records remain.
  table.HintFilterStep("ross", "", &test);
  table.RebuildVisibleList(true);
  EXPECT_EQ(Visible(table), (Ids{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace ruduv::testing
