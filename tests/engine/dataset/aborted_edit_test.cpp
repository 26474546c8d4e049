// An abort raised by an event of editing leaves the dataset as it was: state,
// current record, record number, field values, pending changes with their
// notifications, update statuses and the database's list of changed tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "dataset/database.h"
#include "support/dataset_events.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

std::vector<TFieldDef> Cards() {
  return {{"VINO", TDataType::String, 20}, {"N", TDataType::Integer}, {"ID", TDataType::AutoInc}};
}

// What an abort must not change.
struct Snapshot {
  TDataSetState state = dsInactive;
  TBookmark bookmark;
  int recNo = 0;
  bool bof = false;
  bool eof = false;
  int recordCount = 0;
  std::string values;    // the fields of the active record
  std::string statuses;  // of every store entry
  int pendingChanges = 0;
  bool onChangedList = false;
  int notifications = 0;

  bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* out) {
  *out << "state " << static_cast<int>(s.state) << ", RecNo " << s.recNo << " of " << s.recordCount
       << (s.bof ? ", BOF" : "") << (s.eof ? ", EOF" : "") << ", values " << s.values
       << ", statuses " << s.statuses << ", PendingChanges " << s.pendingChanges
       << (s.onChangedList ? ", changed" : ", saved") << ", " << s.notifications
       << " notifications";
}

// Browsing the second of three records, or the last at the end (EOF); editing
// or inserting there with a value written; an empty dataset.
enum class Start { kBrowse, kLast, kEdit, kInsert, kEmpty };

class AbortedEditTest : public ::testing::Test {
 protected:
  void Prepare(TestTable& table, Start start) {
    table.setDatabase(&database_);
    table.OnNeedToSaveChange = [this](VEziviRavazez&) { ++notifications_; };
    table.Open();
    if (start == Start::kEmpty) return;
    if (start == Start::kLast) {
      table.Last();
      table.Next();
      return;
    }
    table.Next();
    if (start == Start::kEdit) table.Edit();
    if (start == Start::kInsert) table.Insert();
    if (start != Start::kBrowse) table.FieldByName("VINO").setAsString("Nuovo");
  }

  Snapshot Take(TestTable& table) {
    Snapshot s;
    s.state = table.State();
    s.bookmark = table.GetBookmark();
    s.recNo = table.RecNo();
    s.bof = table.Bof();
    s.eof = table.Eof();
    s.recordCount = table.RecordCount();
    for (TField* field : table.Fields()) s.values += field->AsString() + ";";
    for (const TRecordEntry* entry : table.Store()->Entries())
      s.statuses += static_cast<char>('0' + entry->status);
    s.pendingChanges = table.PendingChanges();
    const auto& changed = database_.ChangedDatasets();
    s.onChangedList = std::find(changed.begin(), changed.end(), &table) != changed.end();
    s.notifications = notifications_;
    return s;
  }

  ScopedLocale locale_{"it_IT"};
  TRuduvDatabase database_{"Database1"};
  int notifications_ = 0;
};

// Each event aborts the operation that fires it, from the state the row starts
// in. A pending edit met by the browse-mode check is posted (and may abort in
// BeforePost) before the operation's own events: that post is not undone.
TEST_F(AbortedEditTest, AnAbortingEventLeavesEverythingAsItWas) {
  const struct {
    const char* event;
    const char* operation;
    Start start;
  } cases[] = {
      {"BeforeEdit", "Edit", Start::kBrowse},
      {"BeforeInsert", "Insert", Start::kBrowse},
      {"BeforeInsert", "Append", Start::kBrowse},
      {"BeforeInsert", "Edit", Start::kEmpty},  // an edit of an empty dataset inserts
      {"BeforeInsert", "DuplicateRecord", Start::kBrowse},
      {"BeforeScroll", "Insert", Start::kBrowse},
      {"BeforeScroll", "Append", Start::kBrowse},
      {"BeforeScroll", "Edit", Start::kEmpty},
      {"BeforeScroll", "DuplicateRecord", Start::kBrowse},
      {"OnNewRecord", "Insert", Start::kBrowse},
      {"OnNewRecord", "Append", Start::kBrowse},
      {"OnNewRecord", "Edit", Start::kEmpty},
      {"OnNewRecord", "Insert", Start::kLast},
      {"OnNewRecord", "Append", Start::kLast},
      {"OnNewRecord", "DuplicateRecord", Start::kBrowse},
      {"BeforeDelete", "Delete", Start::kBrowse},
      {"BeforeScroll", "Delete", Start::kBrowse},
      {"BeforePost", "Post", Start::kEdit},
      {"BeforePost", "Post", Start::kInsert},
      {"BeforePost", "Next", Start::kEdit},
      {"BeforePost", "Insert", Start::kEdit},
      {"BeforePost", "SaveToDisk", Start::kEdit},
      {"BeforeCancel", "Cancel", Start::kEdit},
      {"BeforeCancel", "Cancel", Start::kInsert},
      {"BeforeCancel", "Delete", Start::kInsert},  // a delete of a new record cancels it
      {"BeforeCancel", "DiscardChanges", Start::kEdit},
      {"BeforeScroll", "Cancel", Start::kInsert},
      {"BeforeScroll", "Delete", Start::kInsert},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " during " + c.operation + " from state " +
                 std::to_string(static_cast<int>(c.start)));
    std::vector<std::vector<Variant>> rows;
    if (c.start != Start::kEmpty)
      rows = {{Variant("Barolo"), 1, 1}, {Variant("Soave"), 2, 2}, {Variant("Gavi"), 3, 3}};
    TestTable table("Table1", TableStream(Cards(), rows));
    notifications_ = 0;
    Prepare(table, c.start);
    const Snapshot before = Take(table);

    EventNamed(table, c.event) = [](TDataSet&) { throw EAbort(); };
    const std::map<std::string, std::function<void()>> operations = {
        {"Edit", [&] { table.Edit(); }},     {"Insert", [&] { table.Insert(); }},
        {"Append", [&] { table.Append(); }}, {"DuplicateRecord", [&] { table.DuplicateRecord(); }},
        {"Delete", [&] { table.Delete(); }}, {"Post", [&] { table.Post(); }},
        {"Next", [&] { table.Next(); }},     {"SaveToDisk", [&] { table.SaveToDisk(); }},
        {"Cancel", [&] { table.Cancel(); }}, {"DiscardChanges", [&] { table.DiscardChanges(); }}};
    EXPECT_THROW(operations.at(c.operation)(), EAbort);
    EXPECT_EQ(Take(table), before);
    table.Close();
  }
}

}  // namespace
}  // namespace ruduv::testing
