// What a grid needs of the dataset to paint many rows: a record read by its
// number without moving anything, the row of a record being inserted, and a
// notification of its own when the records are replaced or reordered.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "data/data_link.h"
#include "data/data_source.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// Two fields, a string VINO of up to 20 characters and an integer N, shared by every stream built
// in this file.
std::vector<TFieldDef> Wines() {
  return {{"VINO", TDataType::String, 20}, {"N", TDataType::Integer}};
}

// Wines "w01".."wNN" with N = their number, stored in reverse order.
std::vector<uint8_t> WineRows(int count) {
  // The loop counts down, so for count 12 the stream holds w12 first and w01 last; the fixture's
  // index on VINO puts them back in order, so record k reads "wk".
  std::vector<std::vector<Variant>> rows;
  for (int i = count; i >= 1; --i) {
    // For i = 9 this gives "w09" and for i = 10 it gives "w10"; the zero keeps string order the
    // same as numeric order for counts up to 99.
    const std::string name = (i < 10 ? "w0" : "w") + std::to_string(i);
    rows.push_back({Variant(name), i});
  }
  return TableStream(Wines(), rows);
}

// Records what a link hears.
class ListeningLink : public TDataLink {
 public:
  // Hook names in the order they fired; each test clears it before the actions it checks.
  std::vector<std::string> heard;

 protected:
  void DataSetChanged() override { heard.push_back("changed"); }
  void DataSetScrolled(int /*distance*/) override { heard.push_back("scrolled"); }
  void RecordSetChanged() override { heard.push_back("record set"); }
  void RecordChanged(TField* /*field*/) override { heard.push_back("record"); }
};

class RowViewTest : public ::testing::Test {
 protected:
  // The index is set before Open, so the first view is already ordered by VINO. The scroll hooks
  // are attached after Open, so any scrolling done while opening is not counted.
  RowViewTest() {
    source_.setDataSet(&table_);
    link_.setBufferCount(5);
    link_.setDataSource(&source_);
    table_.setIndexFieldNames("VINO");
    table_.Open();
    table_.BeforeScroll = [this](TDataSet&) { ++scrolls_; };
    table_.AfterScroll = [this](TDataSet&) { ++scrolls_; };
  }

  std::string Vino() { return table_.FieldByName("VINO").AsString(); }
  // The VINO of record `recNo` as a view reads it.
  std::string ViewedVino(int recNo) {
    // Vino() is read while the view is alive; once the view leaves scope the table's current
    // record is back, as the first test checks.
    TDataSet::TRowView view(table_, recNo);
    // Numbers outside 1..RecordCount give an invalid view, as the cases 0 and 13 for 12 records
    // show.
    return view.Valid() ? Vino() : "(invalid)";
  }

  ScopedLocale locale_{"it_IT"};
  TestTable table_{"Table1", WineRows(12)};
  TDataSource source_;
  ListeningLink link_;
  int scrolls_ = 0;
};

TEST_F(RowViewTest, ReadsAnyRecordWithoutMovingOrTellingAnyone) {
  table_.setRecNo(3);
  link_.heard.clear();
  scrolls_ = 0;
  const struct {
    int recNo;
    const char* vino;
  } cases[] = {{1, "w01"}, {12, "w12"}, {7, "w07"}, {3, "w03"}, {0, "(invalid)"}, {13, "(invalid)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recNo);
    EXPECT_EQ(ViewedVino(c.recNo), c.vino);
  }
  {
    // Inside the view's scope, RecNo and the fields both report the viewed record 9, not the
    // current record 3.
    TDataSet::TRowView view(table_, 9);
    EXPECT_EQ(table_.RecNo(), 9);
    EXPECT_EQ(table_.FieldByName("N").AsInteger(), 9);
  }
  EXPECT_EQ(table_.RecNo(), 3);
  EXPECT_EQ(Vino(), "w03");
  EXPECT_EQ(table_.State(), dsBrowse);
  // Neither the link nor the scroll hooks heard anything, so painting rows through views triggers
  // no repaint.
  EXPECT_TRUE(link_.heard.empty());
  EXPECT_EQ(scrolls_, 0);
}

TEST_F(RowViewTest, UpdateStatusAnswersForTheViewedRecord) {
  table_.setRecNo(2);
  table_.Edit();
  table_.FieldByName("N").setAsInteger(200);
  table_.Post();
  table_.Append();
  table_.FieldByName("VINO").setAsString("w99");
  table_.Post();  // the new record stands last until the next rebuild
  table_.First();
  const struct {
    int recNo;
    TUpdateStatus status;
  } cases[] = {{1, usUnmodified}, {2, usModified}, {13, usInserted}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recNo);
    TDataSet::TRowView view(table_, c.recNo);
    EXPECT_EQ(table_.UpdateStatus(), c.status);
  }
  // Once the views are gone, the status answers for the current record 1 again.
  EXPECT_EQ(table_.UpdateStatus(), usUnmodified);
}

TEST_F(RowViewTest, AnEditInProgressStaysInItsBufferAndCannotBeWrittenThroughAView) {
  table_.setRecNo(4);
  table_.Edit();
  table_.FieldByName("VINO").setAsString("changed");
  EXPECT_EQ(ViewedVino(4), "w04");  // the stored record, not the pending edit
  EXPECT_EQ(ViewedVino(5), "w05");
  {
    TDataSet::TRowView view(table_, 5);
    EXPECT_EQ(table_.State(), dsBrowse);
    // Inside the view the state is dsBrowse, so a write through the field raises instead of
    // touching either the viewed record or the pending edit.
    EXPECT_THROW(table_.FieldByName("VINO").setAsString("x"), ERuduvError);
  }
  // Leaving the view restores the edit state and its buffer with the unposted value.
  EXPECT_EQ(table_.State(), dsEdit);
  EXPECT_TRUE(table_.Modified());
  EXPECT_EQ(Vino(), "changed");
  table_.Post();
  // After Post the record keeps row 4, and the view now reads the stored new value.
  EXPECT_EQ(ViewedVino(4), "changed");
  EXPECT_EQ(ViewedVino(5), "w05");
}

TEST_F(RowViewTest, AClosedDatasetShowsNoRows) {
  table_.Close();
  TDataSet::TRowView view(table_, 1);
  EXPECT_FALSE(view.Valid());
}

TEST_F(RowViewTest, TheNewRecordsRowIsWhereItStands) {
  // 0 means no new record is pending. An Insert takes the row of the record it goes before; an
  // Append takes RecordCount + 1, here 13; an Insert into an empty table takes 1.
  EXPECT_EQ(table_.NewRecordRow(), 0);
  table_.setRecNo(5);
  table_.Insert();
  EXPECT_EQ(table_.NewRecordRow(), 5);  // before the record that was fifth
  table_.Cancel();
  EXPECT_EQ(table_.NewRecordRow(), 0);
  table_.Append();
  EXPECT_EQ(table_.NewRecordRow(), 13);
  table_.FieldByName("VINO").setAsString("w00");
  table_.Post();
  EXPECT_EQ(table_.NewRecordRow(), 0);

  TestTable empty("Empty", TableStream(Wines(), {}));
  empty.Open();
  empty.Insert();
  EXPECT_EQ(empty.NewRecordRow(), 1);
}

TEST_F(RowViewTest, LinksHearARecordSetChangeOnlyWhenTheRecordsAreReplacedOrReordered) {
  const struct {
    const char* what;
    std::function<void()> action;
    bool recordSet;
  } cases[] = {
      {"new order", [&] { table_.setIndexFieldNames("N"); }, true},
      {"filtered", [&] { table_.setFiltered(true); }, true},
      {"filter text", [&] { table_.setFilter("N > 5"); }, true},
      {"no filter", [&] { table_.setFiltered(false); }, true},
      {"range", [&] { table_.setRangeFieldNames("VINO"); table_.SetRangeBounds("w02\t", "w05\t"); }, true},
      {"no range", [&] { table_.DropRangeBounds(); }, true},
      {"refresh", [&] { table_.Refresh(); }, true},
      {"next", [&] { table_.Next(); }, false},
      {"jump", [&] { table_.setRecNo(8); }, false},
      {"edit and post", [&] { table_.Edit(); table_.FieldByName("N").setAsInteger(1); table_.Post(); }, false},
      {"insert and cancel", [&] { table_.Insert(); table_.Cancel(); }, false},
      {"delete", [&] { table_.Delete(); }, false},
  };
  // A filter text is set first, so "filtered" turns on a filter that already has text, and "filter
  // text" then changes it while filtering is on. The cases run in order on the same table, so each
  // starts from the state the previous one left.
  table_.setFilter("N > 3");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    link_.heard.clear();
    c.action();
    // Other notifications may be heard as well; only the "record set" entries are counted, and a
    // replacing case must produce exactly one.
    const int recordSets = static_cast<int>(std::count(link_.heard.begin(), link_.heard.end(), "record set"));
    EXPECT_EQ(recordSets, c.recordSet ? 1 : 0);
  }
}

}  // namespace
}  // namespace ruduv::testing
