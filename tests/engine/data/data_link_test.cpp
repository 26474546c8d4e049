// Data sources and data links: what the links hear, disabled controls, the
// field link of single-field controls, detail links and lifetimes.
#include "data/data_link.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/errors.h"
#include "data/data_source.h"
#include "data/detail_data_link.h"
#include "data/field_data_link.h"
#include "memory_dataset.h"
#include "support/test_support.h"

namespace ruduv::testing {
namespace {

// Records each notification the link receives, in order, as one string, so a test can compare the
// whole sequence; RecordChanged logs the field's name, or "*" when it is given no field.
class LoggingLink : public TDataLink {
 public:
  std::vector<std::string> log;

 protected:
  void ActiveChanged() override { log.push_back(Active() ? "Active" : "Inactive"); }
  void DataSetChanged() override { log.push_back("DataSetChanged"); }
  void DataSetScrolled(int distance) override {
    log.push_back(std::string("Scrolled ") + std::to_string(distance));
  }
  void EditingChanged() override { log.push_back(Editing() ? "Editing" : "NotEditing"); }
  void LayoutChanged() override { log.push_back("LayoutChanged"); }
  void RecordChanged(TField* field) override {
    log.push_back(std::string("RecordChanged ") + (field != nullptr ? field->FieldName() : "*"));
  }
  void CheckBrowseMode() override { log.push_back("CheckBrowseMode"); }
};

// Ten rows, ID 1 to 10 and NOME "n1" to "n10", behind a source whose dataset is left closed, so
// each test opens it itself and its links hear the activation.
class DataLinkTest : public ::testing::Test {
 protected:
  DataLinkTest() : table_("Table1", {{"ID", TDataType::Integer}, {"NOME", TDataType::String, 10}}) {
    for (int i = 1; i <= 10; ++i) table_.AddRow({i, Variant(std::string("n") + std::to_string(i))});
    source_.setDataSet(&table_);
  }

  // Hands back what the link has heard and leaves its log empty, so each check sees only what the
  // latest action caused.
  std::vector<std::string> Take(LoggingLink& link) { return std::exchange(link.log, {}); }

  ScopedLocale locale_{"it_IT"};
  TMemoryDataSet table_;
  TDataSource source_{"DataSource1"};
};

TEST_F(DataLinkTest, LinksHearWhatHappensToTheDataset) {
  LoggingLink link;
  link.setBufferCount(3);
  link.setDataSource(&source_);
  using Log = std::vector<std::string>;
  // The steps run in order on one table, each starting where the last left it. With a window of
  // three: after Open the window is rows 1 to 3; Next reaches row 2, still inside, so the scroll
  // is 0; MoveBy(2) reaches row 4, one past the window, so it scrolls 1; MoveBy(-4) stops at row
  // 1, one before the window of rows 2 to 4, so it scrolls -1; Last is heard as a change of the
  // whole dataset.
  const struct {
    const char* what;
    std::function<void()> action;
    Log heard;
  } steps[] = {
      {"open", [&] { table_.Open(); }, Log{"Active"}},
      {"next inside the rows", [&] { table_.Next(); }, Log{"CheckBrowseMode", "Scrolled 0"}},
      {"next twice, past the rows", [&] { table_.MoveBy(2); },
       Log{"CheckBrowseMode", "Scrolled 1"}},
      {"prior four times", [&] { table_.MoveBy(-4); }, Log{"CheckBrowseMode", "Scrolled -1"}},
      {"last", [&] { table_.Last(); }, Log{"CheckBrowseMode", "DataSetChanged"}},
      {"edit", [&] { table_.Edit(); }, Log{"CheckBrowseMode", "Editing", "RecordChanged *"}},
      {"field write", [&] { table_.FieldByName("NOME").setAsString("x"); },
       Log{"RecordChanged NOME"}},
      {"post", [&] { table_.Post(); }, Log{"CheckBrowseMode", "NotEditing", "DataSetChanged"}},
      {"close", [&] { table_.Close(); }, Log{"Inactive"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.action();
    EXPECT_EQ(Take(link), step.heard);
  }
}

TEST_F(DataLinkTest, TheWindowIsAsLargeAsTheLargestLink) {
  LoggingLink small;
  LoggingLink grid;
  small.setDataSource(&source_);
  grid.setDataSource(&source_);
  grid.setBufferCount(4);
  table_.Open();
  table_.MoveBy(5);
  // The link given no buffer count sees one record; the grid, given four, sees four.
  EXPECT_EQ(small.RecordCount(), 1);
  EXPECT_EQ(grid.RecordCount(), 4);
  // A grid paints each of its rows by making it the active record.
  const int active = grid.ActiveRecord();
  // MoveBy(5) from row 1 lands on row 6; a window of four ending there holds rows 3 to 6, so the
  // current row is at index 3.
  EXPECT_EQ(active, 3);
  std::vector<int64_t> rows;
  for (int row = 0; row < grid.RecordCount(); ++row) {
    grid.setActiveRecord(row);
    rows.push_back(table_.FieldByName("ID").AsInteger());
  }
  // Restoring the saved index leaves ID 6 current, as it was before the painting loop.
  grid.setActiveRecord(active);
  EXPECT_EQ(rows, (std::vector<int64_t>{3, 4, 5, 6}));
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 6);
  grid.setActiveRecord(7);  // outside the rows: ignored
  EXPECT_EQ(grid.ActiveRecord(), active);
  // Growing the grid fills the window around the current record.
  grid.setBufferCount(20);
  // With ten rows a buffer of twenty holds them all, so RecordCount is 10 and row 6 sits at index
  // 5.
  EXPECT_EQ(grid.RecordCount(), 10);
  EXPECT_EQ(grid.ActiveRecord(), 5);
  // Detaching the grid makes it inactive but leaves the other link's single record and the current
  // row as they were.
  grid.setDataSource(nullptr);
  EXPECT_FALSE(grid.Active());
  EXPECT_EQ(small.RecordCount(), 1);
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 6);
}

TEST_F(DataLinkTest, DisabledControlsHearOnceWhenEnabledAgain) {
  LoggingLink link;
  link.setDataSource(&source_);
  table_.Open();
  Take(link);
  // Disabling nests: called twice, it takes two EnableControls, so after the first the link still
  // hears nothing.
  table_.DisableControls();
  table_.DisableControls();
  EXPECT_TRUE(table_.ControlsDisabled());
  table_.Next();
  table_.Edit();
  table_.EnableControls();
  table_.Last();  // posts the unmodified edit by cancelling it
  table_.Insert();
  EXPECT_TRUE(link.log.empty());
  table_.EnableControls();
  // On the last EnableControls the link hears one summary of where things stand, editing (from the
  // Insert) and a whole-dataset change, not each step.
  EXPECT_EQ(Take(link), (std::vector<std::string>{"Editing", "DataSetChanged"}));
  // The inserted record's empty ID reads as 0.
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 0);
  table_.Cancel();
  Take(link);
  // Closed while disabled: the links only hear that the dataset went away.
  table_.DisableControls();
  table_.Close();
  table_.EnableControls();
  EXPECT_EQ(Take(link), std::vector<std::string>{"Inactive"});
}

TEST_F(DataLinkTest, ADisabledSourceLeavesItsLinksInactive) {
  LoggingLink link;
  link.setDataSource(&source_);
  std::vector<TDataSetState> states;
  source_.OnStateChange = [&](TDataSource& s) { states.push_back(s.State()); };
  int dataChanges = 0;
  source_.OnDataChange = [&](TDataSource&, TField*) { ++dataChanges; };
  table_.Open();
  // Disabling the source makes its links inactive and OnStateChange reports dsInactive though the
  // table stays open; OnDataChange stays silent until it is enabled again, so the first Next
  // counts nothing and the second counts one.
  source_.setEnabled(false);
  EXPECT_FALSE(link.Active());
  table_.Next();
  EXPECT_EQ(dataChanges, 0);
  source_.setEnabled(true);
  EXPECT_TRUE(link.Active());
  table_.Next();
  EXPECT_EQ(dataChanges, 1);
  EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsInactive, dsBrowse}));
}

TEST_F(DataLinkTest, LinksAskTheSourceToEdit) {
  LoggingLink link;
  link.setDataSource(&source_);
  table_.Open();
  source_.setAutoEdit(false);
  // Edit through the link returns false while AutoEdit is off or the link is read-only; only with
  // both allowing it does the table enter dsEdit.
  EXPECT_FALSE(link.Edit());
  source_.setAutoEdit(true);
  link.setReadOnly(true);
  EXPECT_FALSE(link.Edit());
  link.setReadOnly(false);
  EXPECT_TRUE(link.Edit());
  EXPECT_EQ(table_.State(), dsEdit);
}

class FieldDataLinkTest : public DataLinkTest {
 protected:
  // The link stands in for a single-field control named Edit1: OnDataChange copies the field into
  // shown_, or "-" with no field, and OnUpdateData writes typed_ back as a control would post its
  // text.
  FieldDataLinkTest() {
    link_.setControl(&control_);
    link_.setDataSource(&source_);
    link_.OnDataChange = [this] { shown_ = link_.Field() ? link_.Field()->AsString() : "-"; };
    link_.OnUpdateData = [this] { link_.Field()->setAsString(typed_); };
  }

  TComponent control_{"Edit1"};
  TFieldDataLink link_;
  std::string shown_;
  std::string typed_;
};

TEST_F(FieldDataLinkTest, ResolvesItsFieldWhenActive) {
  link_.setFieldName("NOME");
  // The name alone resolves nothing; the field is found only once the dataset is active.
  EXPECT_EQ(link_.Field(), nullptr);
  table_.Open();
  ASSERT_NE(link_.Field(), nullptr);
  EXPECT_EQ(link_.Field()->FieldName(), "NOME");
  EXPECT_EQ(shown_, "n1");
  table_.Next();
  EXPECT_EQ(shown_, "n2");
  try {
    link_.setFieldName("PREZZO");
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    // With a control set the error is named after the control; without one, after the dataset. A
    // failed name leaves the link with no field.
    EXPECT_STREQ(e.what(), "Edit1: Field 'PREZZO' not found");
  }
  EXPECT_EQ(link_.Field(), nullptr);
  link_.setControl(nullptr);
  try {
    link_.setFieldName("COSTO");
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Table1: Field 'COSTO' not found");
  }
  table_.Close();
  EXPECT_EQ(link_.Field(), nullptr);
}

TEST_F(FieldDataLinkTest, WritesTheTypedValueOnPost) {
  link_.setFieldName("NOME");
  table_.Open();
  EXPECT_TRUE(link_.Edit());
  EXPECT_TRUE(link_.Editing());
  typed_ = "scritto";
  // Modified marks the link as holding a change, so the post calls OnUpdateData and typed_ lands
  // in row 0's NOME column.
  link_.Modified();
  table_.Post();
  EXPECT_EQ(table_.RowValue(0, 1), Variant("scritto"));
  // Without Modified nothing is written.
  table_.Edit();
  typed_ = "ignorato";
  table_.Post();
  EXPECT_EQ(table_.RowValue(0, 1), Variant("scritto"));
  // A read-only field is not edited through the link.
  link_.Field()->setReadOnly(true);
  EXPECT_FALSE(link_.Edit());
  EXPECT_EQ(table_.State(), dsBrowse);
}

TEST_F(FieldDataLinkTest, OnlyTheControlOfTheFieldTakesTheFocus) {
  TFieldDataLink other;
  other.setDataSource(&source_);
  other.setFieldName("ID");
  link_.setFieldName("NOME");
  int focused = 0;
  int otherFocused = 0;
  link_.OnFocus = [&] { ++focused; };
  other.OnFocus = [&] { ++otherFocused; };
  table_.Open();
  // FocusControl on a field reaches only the link bound to that field, so each counter rises once.
  table_.FieldByName("NOME").FocusControl();
  table_.FieldByName("ID").FocusControl();
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(otherFocused, 1);
}

TEST_F(DataLinkTest, DetailLinksLeaveEditModeWithTheMasterAndRefuseCycles) {
  TMemoryDataSet detail("Detail", {{"ID", TDataType::Integer}});
  detail.AddRow({1});
  // The detail's link listens to the master's source: moving the master makes it leave edit mode,
  // which posts the detail's edit and keeps 5 in row 0.
  TDetailDataLink masterLink(detail);
  detail.master = &source_;
  masterLink.setDataSource(&source_);
  table_.Open();
  detail.Open();
  detail.Edit();
  detail.FieldByName("ID").setAsInteger(5);
  table_.Next();  // the master asks its links to leave edit mode
  EXPECT_EQ(detail.State(), dsBrowse);
  EXPECT_EQ(detail.RowValue(0, 0), Variant(int64_t{5}));

  // Following masters from a source: the detail's own source leads to the
  // detail and on to the master; the master's source leads to the master only.
  TDataSource detailSource("DetailSource");
  detailSource.setDataSet(&detail);
  EXPECT_TRUE(detail.IsLinkedTo(&detailSource));
  EXPECT_TRUE(table_.IsLinkedTo(&detailSource));
  EXPECT_TRUE(table_.IsLinkedTo(&source_));
  EXPECT_FALSE(detail.IsLinkedTo(&source_));
  // The master's source must not show the detail, nor anything that follows it.
  try {
    // detail.master is source_, so showing the detail in source_ would make it follow itself; the
    // source refuses it.
    source_.setDataSet(&detail);
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "DataSource1: Circular data link");
  }
  EXPECT_EQ(source_.DataSet(), &table_);
}

TEST_F(DataLinkTest, LinksOutliveSourcesAndSourcesOutliveDatasets) {
  LoggingLink link;
  auto source = std::make_unique<TDataSource>("S");
  auto table =
      std::make_unique<TMemoryDataSet>("T", std::vector<TFieldDef>{{"ID", TDataType::Integer}});
  source->setDataSet(table.get());
  link.setDataSource(source.get());
  table->Open();
  EXPECT_TRUE(link.Active());
  // Destroying the dataset clears it from its source and makes the link inactive; destroying the
  // source clears the link's source; destroying a link removes it from its source's list.
  table.reset();
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
  source.reset();
  EXPECT_EQ(link.DataSource(), nullptr);
  auto dying = std::make_unique<LoggingLink>();
  dying->setDataSource(&source_);
  dying.reset();
  EXPECT_TRUE(source_.DataLinks().empty());
}

}  // namespace
}  // namespace ruduv::testing
