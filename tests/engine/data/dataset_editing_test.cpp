// Editing through the framework: what reaches the implementation, aborts
// raised by events, read-only and closed datasets, and the browse-mode check.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "base/errors.h"
#include "data/data_link.h"
#include "data/data_source.h"
#include "memory_dataset.h"
#include "support/dataset_events.h"
#include "support/raised_text.h"
#include "support/test_support.h"

namespace ruduv::testing {
namespace {

// Three rows, ID 1 to 3, left closed; hookCalls on the in-memory dataset lists what its
// implementation was asked, and tests clear it just before the action they check.
class DatasetEditingTest : public ::testing::Test {
 protected:
  DatasetEditingTest()
      : table_("Table1", {{"ID", TDataType::Integer}, {"NOME", TDataType::String, 10}}) {
    for (int i = 1; i <= 3; ++i) table_.AddRow({i, Variant(std::string("n") + std::to_string(i))});
  }

  int64_t CurrentId() { return table_.FieldByName("ID").AsInteger(); }

  ScopedLocale locale_{"it_IT"};
  TMemoryDataSet table_;
};

// An EAbort from a Before-event ends the operation before the implementation
// is asked for anything.
TEST_F(DatasetEditingTest, AbortsInBeforeEventsLeaveEverythingAsItWas) {
  // Each case names the event that throws, the operation run and the starting state; every case
  // builds its own table, so no abort carries into the next.
  const struct {
    const char* event;
    const char* operation;
    TDataSetState startState;
  } cases[] = {
      {"BeforeEdit", "Edit", dsBrowse},     {"BeforeInsert", "Insert", dsBrowse},
      {"BeforeInsert", "Append", dsBrowse}, {"BeforeScroll", "Insert", dsBrowse},
      {"BeforeDelete", "Delete", dsBrowse}, {"BeforeScroll", "Delete", dsBrowse},
      {"BeforeScroll", "Next", dsBrowse},   {"BeforeScroll", "Last", dsBrowse},
      {"BeforePost", "Post", dsEdit},       {"BeforePost", "Next", dsEdit},
      {"BeforeCancel", "Cancel", dsEdit},   {"BeforeScroll", "Cancel", dsInsert},
      {"BeforeClose", "Close", dsBrowse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + c.operation);
    TMemoryDataSet table("Table1", {{"ID", TDataType::Integer}});
    for (int i = 1; i <= 3; ++i) table.AddRow({i});
    table.Open();
    // Every case stands on row 2, so the checks below can tell the position did not move.
    table.Next();
    if (c.startState == dsEdit) {
      table.Edit();
      // In edit mode the unposted 20 must survive the abort, showing the edit buffer was kept.
      table.FieldByName("ID").setAsInteger(20);
    }
    // Starting in insert mode the current record is the new one, so position and value are not
    // checked for it.
    if (c.startState == dsInsert) table.Insert();
    table.hookCalls.clear();
    EventNamed(table, c.event) = [](TDataSet&) { throw EAbort(); };
    const std::string operation = c.operation;
    // Keyed by the case's operation name; at throws std::out_of_range for a name not listed here,
    // which EXPECT_THROW would report as the wrong exception.
    const std::map<std::string, std::function<void()>> operations = {
        {"Edit", [&] { table.Edit(); }},     {"Insert", [&] { table.Insert(); }},
        {"Append", [&] { table.Append(); }}, {"Delete", [&] { table.Delete(); }},
        {"Next", [&] { table.Next(); }},     {"Last", [&] { table.Last(); }},
        {"Post", [&] { table.Post(); }},     {"Cancel", [&] { table.Cancel(); }},
        {"Close", [&] { table.Close(); }}};
    EXPECT_THROW(operations.at(operation)(), EAbort);
    EXPECT_EQ(table.State(), c.startState);
    // The implementation was never reached, not even to undo anything.
    EXPECT_TRUE(table.hookCalls.empty());
    EXPECT_EQ(table.RowCount(), 3);
    if (c.startState != dsInsert) {
      EXPECT_EQ(table.RecNo(), 2);
      EXPECT_EQ(table.FieldByName("ID").AsInteger(), c.startState == dsEdit ? 20 : 2);
    }
  }
}

TEST_F(DatasetEditingTest, AnAbortOpeningLeavesTheDatasetClosed) {
  table_.BeforeOpen = [](TDataSet&) { throw EAbort(); };
  EXPECT_THROW(table_.Open(), EAbort);
  EXPECT_FALSE(table_.Active());
}

// A new record refused by OnNewRecord is dropped, and the record that was
// current comes back; the implementation hears of no cancel.
TEST_F(DatasetEditingTest, AnAbortInOnNewRecordDropsTheNewRecord) {
  table_.Open();
  table_.Next();
  table_.OnNewRecord = [](TDataSet& d) {
    d.FieldByName("ID").setAsInteger(99);
    throw EAbort();
  };
  EXPECT_THROW(table_.Insert(), EAbort);
  // Only InternalInsert reaches the implementation: the 99 written before the abort goes with the
  // record, and row 2 is current again. Append behaves the same.
  EXPECT_EQ(table_.hookCalls, std::vector<std::string>{"InternalInsert"});
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_EQ(table_.RowCount(), 3);
  EXPECT_THROW(table_.Append(), EAbort);
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(CurrentId(), 2);
}

TEST_F(DatasetEditingTest, AReadOnlyDatasetRefusesEditAndInsertButNotDelete) {
  table_.setReadOnly(true);
  table_.Open();
  for (const auto& [name, action] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"Edit", [&] { table_.Edit(); }},
           {"Insert", [&] { table_.Insert(); }},
           {"Append", [&] { table_.Append(); }}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RaisedText(action), "Table1: Cannot modify a read-only dataset");
    EXPECT_EQ(table_.State(), dsBrowse);
  }
  // The delete reaches the implementation, which has the last word.
  bool beforeDelete = false;
  table_.BeforeDelete = [&](TDataSet&) { beforeDelete = true; };
  // The read-only flag stops Edit, Insert and Append, but Delete runs its events and removes a
  // row, three to two.
  table_.Delete();
  EXPECT_TRUE(beforeDelete);
  EXPECT_EQ(table_.RowCount(), 2);
}

TEST_F(DatasetEditingTest, AClosedDatasetRefusesItsOperations) {
  for (const auto& [name, action] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"First", [&] { table_.First(); }},
           {"Next", [&] { table_.Next(); }},
           {"Edit", [&] { table_.Edit(); }},
           {"Insert", [&] { table_.Insert(); }},
           {"Delete", [&] { table_.Delete(); }},
           {"Refresh", [&] { table_.Refresh(); }},
           {"RecordCount", [&] { (void)table_.RecordCount(); }}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RaisedText(action), "Table1: Cannot perform this operation on a closed dataset");
  }
  // Post on a closed dataset fails the state check rather than the closed one.
  EXPECT_EQ(RaisedText([&] { table_.Post(); }), "Table1: Dataset not in edit or insert mode");
}

TEST_F(DatasetEditingTest, DeleteNeedsARecordAndCancelsANewOne) {
  TMemoryDataSet empty("Vuota", {{"ID", TDataType::Integer}});
  empty.Open();
  EXPECT_EQ(RaisedText([&] { empty.Delete(); }),
            "Vuota: Cannot perform this operation on an empty dataset");
  table_.Open();
  table_.Insert();
  table_.hookCalls.clear();
  // Deleting an unposted insert only cancels it: the implementation hears InternalCancel and the
  // three rows stay.
  table_.Delete();
  EXPECT_EQ(table_.hookCalls, std::vector<std::string>{"InternalCancel"});
  EXPECT_EQ(table_.RowCount(), 3);
}

TEST_F(DatasetEditingTest, EditingAnEmptyDatasetInserts) {
  TMemoryDataSet empty("Vuota", {{"ID", TDataType::Integer}});
  empty.Open();
  // With no record to edit, Edit starts an insert.
  empty.Edit();
  EXPECT_EQ(empty.State(), dsInsert);
}

// Links write their pending values before a post; the browse-mode check posts
// a modified record and cancels an unmodified one.
TEST_F(DatasetEditingTest, TheBrowseModeCheckPostsOrCancels) {
  class PendingValueLink : public TDataLink {
   public:
    std::string pending;
    int checks = 0;

   protected:
    // Stands in for a control holding typed text: it writes NOME only when something is pending,
    // then forgets it; checks counts the browse-mode checks it hears.
    void UpdateData() override {
      if (!pending.empty()) DataSet()->FieldByName("NOME").setAsString(pending);
      pending.clear();
    }
    void CheckBrowseMode() override { ++checks; }
  };
  TDataSource source("DataSource1");
  PendingValueLink link;
  link.setDataSource(&source);
  source.setDataSet(&table_);
  table_.Open();

  table_.Edit();
  link.pending = "nuovo";
  table_.hookCalls.clear();
  // Next from edit mode runs the browse-mode check, which lets the link write first; the record is
  // modified, so it is posted to row 0 before the move reaches ID 2.
  table_.Next();
  EXPECT_EQ(table_.hookCalls, std::vector<std::string>{"InternalPost"});
  EXPECT_EQ(table_.RowValue(0, 1), Variant("nuovo"));
  EXPECT_EQ(CurrentId(), 2);

  table_.Edit();
  table_.hookCalls.clear();
  // Nothing changed since Edit, so moving back cancels instead of posting.
  table_.Prior();
  EXPECT_EQ(table_.hookCalls, std::vector<std::string>{"InternalCancel"});
  EXPECT_GT(link.checks, 0);

  table_.Append();
  table_.hookCalls.clear();
  table_.CheckBrowseMode();  // nothing written since OnNewRecord: dropped
  EXPECT_EQ(table_.hookCalls, std::vector<std::string>{"InternalCancel"});
  EXPECT_EQ(table_.RowCount(), 3);
}

TEST_F(DatasetEditingTest, InsertRecordAndAppendRecordPostAtOnce) {
  table_.Open();
  table_.Next();
  std::vector<std::string> events;
  table_.AfterInsert = [&](TDataSet&) { events.push_back("AfterInsert"); };
  table_.AfterPost = [&](TDataSet&) { events.push_back("AfterPost"); };
  // InsertRecord on row 2 puts the new record at that position with ID 10 and posts it at once;
  // with four rows the appended one then lands at RecNo 5 with a null ID.
  table_.InsertRecord({Variant(10), Variant("dieci")});
  EXPECT_EQ(events, (std::vector<std::string>{"AfterInsert", "AfterPost"}));
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(CurrentId(), 10);
  EXPECT_EQ(table_.RecNo(), 2);
  table_.AppendRecord({Variant(), Variant("ultimo")});
  EXPECT_EQ(table_.RecNo(), 5);
  EXPECT_TRUE(table_.FieldByName("ID").IsNull());
  // A value the field refuses cancels the new record.
  EXPECT_THROW(table_.AppendRecord({Variant("x")}), EGeneralError);
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(table_.RowCount(), 5);
}

// A required field without a value stops the post, which BeforePost may still
// mend; read-only and calculated fields are not asked for one.
TEST_F(DatasetEditingTest, RequiredFieldsMustHaveAValueAtPost) {
  // NOME's display label is what the error text shows; CALC is calculated, so its required flag is
  // not checked at post.
  table_.AddField(std::make_unique<TField>("ID", TDataType::Integer));
  TField& name = table_.AddField(std::make_unique<TField>("NOME", TDataType::String, 10));
  TField& calc =
      table_.AddField(std::make_unique<TField>("CALC", TDataType::Integer, 0, fkCalculated));
  name.setRequired(true);
  name.setDisplayLabel("Nome del vino");
  calc.setRequired(true);
  table_.Open();

  table_.Append();
  EXPECT_EQ(RaisedText([&] { table_.Post(); }), "Table1: Field 'Nome del vino' must have a value");
  // A failed post keeps the record in insert mode, so BeforePost can still set NOME and the next
  // Post adds the fourth row.
  EXPECT_EQ(table_.State(), dsInsert);
  table_.BeforePost = [&](TDataSet&) { name.setAsString("Gavi"); };
  table_.Post();
  EXPECT_EQ(table_.RowCount(), 4);
  // Cleared so the later posts are checked again.
  table_.BeforePost = nullptr;

  table_.First();
  table_.Edit();
  name.Clear();
  EXPECT_EQ(RaisedText([&] { table_.Post(); }), "Table1: Field 'Nome del vino' must have a value");
  EXPECT_EQ(table_.State(), dsEdit);
  table_.Cancel();
  // AppendRecord with only ID fails the same check; the new record is dropped, leaving four rows
  // in browse mode.
  EXPECT_EQ(RaisedText([&] { table_.AppendRecord({Variant(9)}); }),
            "Table1: Field 'Nome del vino' must have a value");
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(table_.RowCount(), 4);

  name.setReadOnly(true);
  // Once NOME is read-only its missing value no longer blocks the post, giving five rows.
  table_.AppendRecord({Variant(9)});
  EXPECT_EQ(table_.RowCount(), 5);
}

TEST_F(DatasetEditingTest, RefreshKeepsTheCurrentRecord) {
  table_.Open();
  table_.Last();
  table_.Refresh();
  // Refresh on the last row keeps ID 3 current and does not set Eof.
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_FALSE(table_.Eof());
}

}  // namespace
}  // namespace ruduv::testing
