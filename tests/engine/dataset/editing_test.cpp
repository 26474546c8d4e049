// Editing through the engine's dataset: the checks before a change, new-record
// defaults, posting, cancelling, deleting, the count of pending changes with
// its notifications, the table-wide operations and DuplicateRecord.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/errors.h"
#include "dataset/database.h"
#include "dataset/unique_code.h"
#include "locale/calendar.h"
#include "noted_cards.h"
#include "support/raised_text.h"
#include "support/store_test_util.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {


// The VINO of every visible record, in view order, each with its update status.
std::string View(TestTable& table) {
  std::string out;
  const TRuduvField& vino = *table.Store()->DescriptorByName("VINO");
  for (const TRecordEntry* entry : table.VisibleList()) {
    out += reinterpret_cast<const char*>(entry->data + vino.offset);
    out += ':';
    out += static_cast<char>('0' + entry->status);
    out += ' ';
  }
  return out;
}

class EditingTest : public ::testing::Test {
 protected:
  EditingTest() {
    table_.OnNeedToSaveChange = [this](VEziviRavazez& sender) {
      EXPECT_EQ(&sender, &table_);
      notified_.push_back(sender.PendingChanges());
    };
  }

  ScopedLocale locale_{"it_IT"};
  TestTable table_{"Table1",
                   TableStream(NotedCards(), NotedCardRows({"Barolo", "Soave", "Gavi"}))};
  // PendingChanges as each OnNeedToSaveChange saw it.
  std::vector<int> notified_;
};

TEST_F(EditingTest, ChangesAreCountedAsOperationsAndToldAtTheEdges) {
  TRuduvDatabase database("Database1");
  table_.setDatabase(&database);
  table_.Open();
  const auto changed = [&] { return database.ChangedDatasets().size(); };

  table_.Edit();  // changing nothing still counts
  EXPECT_EQ(table_.PendingChanges(), 1);
  EXPECT_EQ(changed(), 1u);
  table_.Post();
  EXPECT_TRUE(table_.HasUnsavedChanges());
  EXPECT_EQ(table_.UpdateStatus(), usModified);

  table_.Edit();
  table_.FieldByName("VINO").setAsString("Barolo Riserva");
  table_.Post();
  table_.Edit();
  table_.FieldByName("VINO").setAsString("Dolcetto");
  table_.Cancel();  // back to the values of the last post, which stays
  EXPECT_EQ(table_.PendingChanges(), 2);
  EXPECT_EQ(table_.FieldByName("VINO").AsString(), "Barolo Riserva");
  EXPECT_EQ(table_.UpdateStatus(), usModified);
  EXPECT_EQ(notified_, std::vector<int>{1});

  table_.Append();
  table_.Cancel();
  table_.Delete();  // the last record, where the cancelled one was appended
  EXPECT_EQ(table_.PendingChanges(), 3);
  EXPECT_EQ(View(table_), "Barolo Riserva:1 Soave:0 ");
  EXPECT_EQ(notified_, std::vector<int>{1});

  table_.DiscardChanges();
  EXPECT_EQ(table_.PendingChanges(), 0);
  EXPECT_EQ(changed(), 0u);
  EXPECT_EQ(View(table_), "Barolo:0 Soave:0 Gavi:0 ");
  EXPECT_EQ(notified_, (std::vector<int>{1, 0}));
  // Without changes neither acts nor tells.
  table_.DiscardChanges();
  table_.MarkSaved();
  EXPECT_EQ(notified_, (std::vector<int>{1, 0}));

  // Cancelling the only change tells twice in all, and the database forgets it.
  table_.Edit();
  table_.Cancel();
  EXPECT_EQ(notified_, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(changed(), 0u);
  table_.Close();
}

TEST_F(EditingTest, AbortedOrRefusedChecksCountNothing) {
  ScriptedDialogs dialogs;
  table_.Open();
  table_.BeforeEdit = [](TDataSet&) { throw EAbort(); };
  table_.BeforeDelete = [](TDataSet&) { throw EAbort(); };
  table_.BeforeInsert = [](TDataSet&) { throw ERuduvError("no"); };
  try {
    table_.Edit();
  } catch (const EAbort&) {
  }
  try {
    table_.Delete();
  } catch (const EAbort&) {
  }
  EXPECT_EQ(RaisedText([&] { table_.Append(); }), "no");
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(table_.PendingChanges(), 0);
  EXPECT_EQ(table_.RecordCount(), 3);

  table_.BeforeEdit = table_.BeforeDelete = table_.BeforeInsert = nullptr;
  table_.setReadOnly(true);
  EXPECT_FALSE(table_.CanModify());
  // The framework refuses edits and insertions itself; a delete reaches the
  // dataset's own check.
  EXPECT_EQ(RaisedText([&] { table_.Edit(); }), "Table1: Cannot modify a read-only dataset");
  EXPECT_EQ(RaisedText([&] { table_.Insert(); }), "Table1: Cannot modify a read-only dataset");
  EXPECT_EQ(RaisedText([&] { table_.Delete(); }), "Table1: Read-only record cannot be deleted");
  EXPECT_EQ(table_.PendingChanges(), 0);
  EXPECT_EQ(table_.RecordCount(), 3);
}

TEST_F(EditingTest, FieldWritesPerStateAndField) {
  table_.Open();
  EXPECT_EQ(RaisedText([&] { table_.FieldByName("N").setAsInteger(5); }),
            "Table1: Table is not in edit or insert mode");
  table_.FieldByName("VINO").setReadOnly(true);
  table_.Edit();
  EXPECT_EQ(RaisedText([&] { table_.FieldByName("VINO").setAsString("x"); }),
            "Table1: Field 'VINO' is read only!");
  table_.FieldByName("ID").setAsInteger(77);  // AutoInc: ignored, not even a change
  EXPECT_FALSE(table_.Modified());
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 1);
  table_.Cancel();
}

TEST_F(EditingTest, ValuesAFileCannotHoldStayOutOfTheStore) {
  // A String may be declared longer than the 8191 characters a file holds.
  TestTable table("Table1", TableStream({{"TESTO", TDataType::String, 9000}}, {}));
  table.Open();
  table.Append();
  table.FieldByName("TESTO").setAsString(std::string(9000, 'x'));
  EXPECT_EQ(table.FieldByName("TESTO").AsString(), std::string(8191, 'x'));
  table.Post();
  TRuduvCursor copy;
  const LoadResult read = Load(Save(*table.Store()), copy);
  EXPECT_TRUE(read.ok) << read.error;
}

TEST_F(EditingTest, CalculatingFieldsWritesNoDataField) {
  TestTable table("Table1", TableStream(NotedCards(), NotedCardRows({"Barolo"})));
  table.AddField(std::make_unique<TField>("VINO", TDataType::String, 20));
  table.AddField(std::make_unique<TField>("DOPPIO", TDataType::String, 40, fkCalculated));
  table.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("DOPPIO").setAsString(d.FieldByName("VINO").AsString() + "!");
    d.FieldByName("VINO").setAsString("x");
  };
  EXPECT_EQ(RaisedText([&] { table.Open(); }), "Table1: Cannot edit CalcFields");
}

TEST_F(EditingTest, NewRecordsGoToTheEndUntilTheNextRebuild) {
  table_.setIndexFieldNames("VINO");
  table_.Open();
  EXPECT_EQ(View(table_), "Barolo:0 Gavi:0 Soave:0 ");
  table_.First();
  table_.Insert();  // before the first row, yet posted at the end
  table_.FieldByName("VINO").setAsString("Arneis");
  table_.FieldByName("ID").setAsInteger(1);  // the store numbers it
  table_.Post();
  EXPECT_EQ(View(table_), "Barolo:0 Gavi:0 Soave:0 Arneis:2 ");
  EXPECT_FALSE(table_.ViewSorted());
  EXPECT_EQ(table_.RecNo(), 4);
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 4);
  // An edited key stays where it was.
  table_.First();
  table_.Edit();
  table_.FieldByName("VINO").setAsString("Zibibbo");
  table_.Post();
  EXPECT_EQ(View(table_), "Zibibbo:1 Gavi:0 Soave:0 Arneis:2 ");
  table_.setSortOptions({});
  EXPECT_EQ(View(table_), "Arneis:2 Gavi:0 Soave:0 Zibibbo:1 ");
  EXPECT_EQ(table_.FieldByName("VINO").AsString(), "Zibibbo");  // still current
  // InsertRecord and AppendRecord post at once, at the end too.
  table_.InsertRecord({Variant("Asti")});
  EXPECT_EQ(View(table_), "Arneis:2 Gavi:0 Soave:0 Zibibbo:1 Asti:2 ");
  EXPECT_EQ(table_.PendingChanges(), 3);
}

TEST_F(EditingTest, KeyViolationsAreCheckedCaseSensitivelyWhenAskedFor) {
  table_.setUniqueFieldNames("VINO");
  table_.Open();
  table_.Append();
  table_.FieldByName("VINO").setAsString("Soave");
  table_.Post();  // not checked yet
  table_.setCheckKeyViolation(true);
  table_.Append();
  table_.FieldByName("VINO").setAsString("Gavi");
  EXPECT_EQ(RaisedText([&] { table_.Post(); }), "Table1: Error saving new record: Key violation");
  EXPECT_EQ(table_.State(), dsInsert);  // the buffer stays for a correction
  table_.FieldByName("VINO").setAsString("GAVI");
  table_.Post();
  table_.First();
  table_.Edit();
  table_.FieldByName("VINO").setAsString("GAVI");
  EXPECT_EQ(RaisedText([&] { table_.Post(); }), "Table1: Error saving record: Key violation");
  EXPECT_EQ(table_.State(), dsEdit);
  table_.FieldByName("VINO").setAsString("Barolo");  // its own value is no violation
  table_.Post();
  EXPECT_EQ(table_.RecordCount(), 5);
}

TEST_F(EditingTest, NewRecordDefaults) {
  ScriptedDialogs dialogs;
  TestTable table("Table1", TableStream({{"GIORNO", TDataType::Date},
                                         {"ADESSO", TDataType::DateTime},
                                         {"ORA", TDataType::Time},
                                         {"CODICE", TDataType::String, 10},
                                         {"ALTRO", TDataType::String, 10},
                                         {"TESTO", TDataType::String, 10},
                                         {"N", TDataType::Integer},
                                         {"PIGRO", TDataType::Date}},
                                        {}));
  table.Open();
  table.FieldByName("GIORNO").setDefaultExpression("TODAY");
  table.FieldByName("ADESSO").setDefaultExpression("NOW");
  table.FieldByName("ORA").setDefaultExpression("NOW");
  table.FieldByName("CODICE").setDefaultExpression("UNICOD");
  table.FieldByName("ALTRO").setDefaultExpression("UNICOD");
  table.FieldByName("TESTO").setDefaultExpression("today");  // matched with case: a text
  table.FieldByName("N").setDefaultExpression("12");
  std::vector<std::string> seen;
  table.OnNewRecord = [&](TDataSet& d) { seen.push_back(d.FieldByName("TESTO").AsString()); };
  const int32_t before = TodayDayNumber();
  table.Append();
  const int32_t after = TodayDayNumber();
  const auto day = table.FieldByName("GIORNO").AsDateTime() / kMsPerDay;
  EXPECT_TRUE(day == before || day == after);
  const double now = table.FieldByName("ADESSO").AsDateTime();
  EXPECT_GE(now, double(before) * kMsPerDay);
  EXPECT_GT(now - std::floor(now / kMsPerDay) * kMsPerDay, 0);  // it has a time
  EXPECT_FALSE(table.FieldByName("ORA").IsNull());
  const std::string code = table.FieldByName("CODICE").AsString();
  EXPECT_EQ(code.size(), 8u);
  EXPECT_NE(table.FieldByName("ALTRO").AsString(), code);  // the sequence differs
  EXPECT_EQ(seen, std::vector<std::string>{"today"});      // OnNewRecord comes last
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 12);
  table.Post();

  // A text that does not convert fails the insertion as the field would.
  table.FieldByName("PIGRO").setDefaultExpression("TOMORROW");
  EXPECT_EQ(RaisedText([&] { table.Append(); }), "'TOMORROW' is not a valid date");
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.PendingChanges(), 1);
  EXPECT_EQ(table.RecordCount(), 1);
}

TEST(UniqueCodeTest, CodesOfKnownMoments) {
  const int32_t start = DayNumber(2000, 11, 1);
  const struct {
    int32_t day;
    TClockTime time;
    int sequence;
    const char* code;
  } cases[] = {
      {start, {0, 0, 0, 0}, 0, "00000000"},
      {start, {1, 0, 1, 9}, 61, "0010100z"},  // 9 ms count as 0 hundredths
      {start + 1, {23, 59, 59, 999}, 3843, "00lw3oUz"},
      // Day and hour wrap modulo 62^3: 9930 * 24 + 8 = 238328.
      {start + 9930, {8, 0, 0, 10}, 5, "000000V5"},
      {start - 1, {0, 0, 0, 0}, 0, "zzc00000"},  // a clock before the epoch wraps too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(UniqueCode(c.day, c.time, c.sequence), c.code);
  }
  // The sequence starts from the minute of the day, then counts and wraps.
  const int first = NextUniqueCodeSequence({10, 30, 0, 0});
  const int second = NextUniqueCodeSequence({10, 30, 0, 0});
  EXPECT_EQ(second, first + 1 >= 3844 ? 0 : first + 1);
}

TEST_F(EditingTest, CancellingAnEditOfANewRecordKeepsItNew) {
  table_.Open();
  table_.Append();
  table_.FieldByName("VINO").setAsString("Arneis");
  table_.Post();
  table_.Edit();
  table_.FieldByName("VINO").setAsString("Asti");
  table_.Cancel();
  EXPECT_EQ(table_.UpdateStatus(), usInserted);
  EXPECT_EQ(table_.FieldByName("VINO").AsString(), "Arneis");
  // A later edit cancelled keeps the values of the last post, not those of
  // the first edit.
  table_.Edit();
  table_.FieldByName("VINO").setAsString("Arneis Roero");
  table_.Post();
  table_.Edit();
  table_.FieldByName("VINO").setAsString("Asti");
  table_.Cancel();
  EXPECT_EQ(table_.UpdateStatus(), usInserted);
  EXPECT_EQ(table_.FieldByName("VINO").AsString(), "Arneis Roero");
  EXPECT_EQ(View(table_), "Barolo:0 Soave:0 Gavi:0 Arneis Roero:2 ");
  table_.DiscardChanges();
  EXPECT_EQ(View(table_), "Barolo:0 Soave:0 Gavi:0 ");
}

TEST_F(EditingTest, DeletedNewRecordsArePurgedAndReleased) {
  std::vector<void*> released;
  table_.OnDestroyRecordData = [&](VEziviRavazez& sender, void*& data) {
    EXPECT_EQ(&sender, &table_);
    released.push_back(data);
  };
  table_.Open();
  int tag = 0;
  table_.Append();
  table_.Post();
  table_.Store()->EntryAt(3)->RecordData = &tag;
  table_.Delete();  // an inserted record goes at once
  EXPECT_EQ(table_.Store()->EntryAt(3)->status, esPurged);
  EXPECT_EQ(table_.PendingChanges(), 2);
  EXPECT_EQ(released, std::vector<void*>{&tag});
  // A deleted loaded record keeps its values until the changes are accepted.
  table_.First();
  table_.Store()->EntryAt(0)->RecordData = &tag;
  table_.Delete();
  EXPECT_EQ(released.size(), 1u);
  table_.MarkSaved();
  EXPECT_EQ(released, (std::vector<void*>{&tag, &tag}));
  EXPECT_EQ(View(table_), "Soave:0 Gavi:0 ");
  EXPECT_EQ(table_.Store()->EntryAt(0)->RecordData, nullptr);
  table_.OnDestroyRecordData = nullptr;  // the store outlives `released`
}

TEST_F(EditingTest, DiscardingRestoresTheLoadedRecordsAndKeepsTheCurrentOne) {
  table_.Open();
  table_.Append();
  table_.Post();
  table_.Append();
  table_.Post();
  table_.setRecNo(2);
  table_.Edit();
  table_.FieldByName("VINO").setAsString("Soave Classico");
  table_.Post();
  table_.First();
  table_.Delete();
  table_.setRecNo(2);  // Gavi
  table_.Edit();
  table_.FieldByName("N").setAsInteger(99);  // pending: cancelled first
  table_.DiscardChanges();
  EXPECT_EQ(View(table_), "Barolo:0 Soave:0 Gavi:0 ");
  EXPECT_EQ(table_.FieldByName("VINO").AsString(), "Gavi");
  EXPECT_EQ(table_.FieldByName("N").AsInteger(), 3);
  EXPECT_EQ(table_.State(), dsBrowse);
}

TEST_F(EditingTest, DuplicateCopiesTheCurrentRecordExceptItsKeys) {
  table_.Open();
  table_.setRecNo(2);
  table_.DuplicateRecord();
  EXPECT_EQ(table_.State(), dsInsert);
  EXPECT_EQ(table_.FieldByName("VINO").AsString(), "Soave");
  EXPECT_EQ(table_.FieldByName("NOTE").AsString(), "nota Soave");
  EXPECT_EQ(table_.FieldByName("N").AsInteger(), 2);
  EXPECT_TRUE(table_.Modified());
  table_.Post();
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 4);  // numbered anew
  EXPECT_EQ(View(table_), "Barolo:0 Soave:0 Gavi:0 Soave:2 ");

  // Names that occur anywhere in UniqueFieldNames keep their defaults.
  table_.setUniqueFieldNames("VINOX;NO");
  table_.FieldByName("N").setDefaultExpression("7");
  table_.First();
  table_.DuplicateRecord();
  EXPECT_TRUE(table_.FieldByName("VINO").IsNull());
  EXPECT_EQ(table_.FieldByName("N").AsInteger(), 7);
  EXPECT_EQ(table_.FieldByName("NOTE").AsString(), "nota Barolo");
  table_.Cancel();
  EXPECT_EQ(table_.PendingChanges(), 1);
}

TEST_F(EditingTest, DuplicateNeedsARecord) {
  TestTable empty("Table1", TableStream(NotedCards(), {}));
  EXPECT_EQ(RaisedText([&] { empty.DuplicateRecord(); }),
            "Table1: Cannot do this operation on closed dataset");
  empty.Open();
  EXPECT_EQ(RaisedText([&] { empty.DuplicateRecord(); }),
            "Table1: Cannot duplicate a record of an empty dataset");
  EXPECT_EQ(empty.State(), dsBrowse);
  EXPECT_EQ(empty.PendingChanges(), 0);
  EXPECT_EQ(empty.Store()->RecordCount(), 0);
}

}  // namespace
}  // namespace ruduv::testing
