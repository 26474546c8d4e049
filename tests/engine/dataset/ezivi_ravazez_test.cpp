// The engine's dataset over a loaded table: fields and their values per type,
// the buffer each state reads, navigation, bookmarks, record numbers, opening,
// refreshing and the database's lists.
#include "dataset/ezivi_ravazez.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/errors.h"
#include "dataset/database.h"
#include "locale/calendar.h"
#include "store/record_data.h"
#include "support/raised_text.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// Two-field layout shared by the navigation tests: an integer N followed by a ten-character text
// NOME, so N is FieldAt(0) and NOME is FieldAt(1) in the store.
std::vector<TFieldDef> Numbers() {
  return {{"N", TDataType::Integer}, {"NOME", TDataType::String, 10}};
}

// Builds `count` rows numbered from 1, so row k holds N = k and NOME = "r" followed by k;
// NumberRows(3) gives (1,"r1"), (2,"r2"), (3,"r3"), which lets the tests tell the current position
// from N alone.
std::vector<std::vector<Variant>> NumberRows(int count) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= count; ++i)
    rows.push_back({i, Variant(std::string("r") + std::to_string(i))});
  return rows;
}

// Every test runs under the it_IT locale, which the expected texts depend on: a comma as decimal
// separator and dates written day/month/year.
class EziviRavazezTest : public ::testing::Test {
 protected:
  ScopedLocale locale_{"it_IT"};
};

// A table with descriptors but no rows still opens with one field per stored descriptor, in
// descriptor order.
TEST_F(EziviRavazezTest, OpensWithAFieldPerDescriptor) {
  TestTable table("Table1", TableStream(AllFieldTypes(), {}));
  table.Open();
  const struct {
    const char* name;
    TDataType type;
    int size;
    const char* displayFormat;
  } expected[] = {
      {"VINO", TDataType::String, 50, ""},   {"FLAG", TDataType::String, 3, ""},
      {"ANNO", TDataType::SmallInt, 0, ""},  {"N", TDataType::Integer, 0, ""},
      {"OK", TDataType::Boolean, 0, ""},     {"PREZZO", TDataType::Float, 0, "0.######"},
      {"COSTO", TDataType::Currency, 0, ""}, {"D", TDataType::Date, 0, ""},
      {"T", TDataType::Time, 0, ""},         {"DT", TDataType::DateTime, 0, ""},
      {"ID", TDataType::AutoInc, 0, ""},     {"NOTE", TDataType::Memo, 0, ""}};
  // The expected table must list the same twelve descriptors in the same order as AllFieldTypes.
  ASSERT_EQ(table.FieldCount(), 12);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(expected[i].name);
    // Fields() is indexed from 0 while FieldNo counts from 1, hence i + 1 below.
    const TField& field = *table.Fields()[static_cast<size_t>(i)];
    EXPECT_EQ(field.FieldName(), expected[i].name);
    EXPECT_EQ(field.DataType(), expected[i].type);
    EXPECT_EQ(field.Size(), expected[i].size);
    EXPECT_EQ(field.FieldNo(), i + 1);
    EXPECT_EQ(field.DisplayFormat(), expected[i].displayFormat);
  }
  // The dataset's record size is the store's, so a buffer sized by either fits the other.
  EXPECT_EQ(table.GetRecordSize(), table.Store()->RecordSize());
  EXPECT_EQ(table.Version(), "Ruduv 4.6");
  // The version comes from the loaded table; setVersion leaves what Version returns unchanged.
  table.setVersion("Ruduv 9.9");
  EXPECT_EQ(table.Version(), "Ruduv 4.6");
  // Closing drops every field, so FieldCount goes to 0, but the store object is kept.
  table.Close();
  EXPECT_EQ(table.FieldCount(), 0);
  EXPECT_NE(table.Store(), nullptr);  // the store stays with the table
}

// One row with every slot left empty: texts, dates, date-times and the memo read as null and
// empty, while numbers, the Boolean and the time read as their zero values, and ID reads 1.
TEST_F(EziviRavazezTest, ZeroSlotsAreNullOnlyForTextsAndDates) {
  TestTable table("Table1", TableStream(AllFieldTypes(), {{}}));
  table.Open();
  const struct {
    const char* field;
    bool isNull;
    const char* text;
  } cases[] = {{"VINO", true, ""},       {"FLAG", true, ""},
               {"ANNO", false, "0"},     {"N", false, "0"},
               {"OK", false, "False"},   {"PREZZO", false, "0"},
               {"COSTO", false, "0"},    {"D", true, ""},
               {"T", false, "00:00:00"}, {"DT", true, ""},
               {"ID", false, "1"},       {"NOTE", true, ""}};  // ID: numbered by the store
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(table.FieldByName(c.field).IsNull(), c.isNull);
    EXPECT_EQ(table.FieldByName(c.field).AsString(), c.text);
  }
}

TEST_F(EziviRavazezTest, ValuesReadBackPerType) {
  // Date and time values are passed as milliseconds: the day number times kMsPerDay for D, TimeMs
  // for T, and their sum for DT.
  const double day = DayNumber(2024, 3, 5);
  TestTable table(
      "Table1",
      TableStream(AllFieldTypes(),
                  {{Variant("Barolo"), Variant("*"), 2019, -7, true, 13.5, Variant::Currency(21.25),
                    Variant::DateTime(day * kMsPerDay), Variant::DateTime(TimeMs(18, 30, 0, 0)),
                    Variant::DateTime(day * kMsPerDay + TimeMs(9, 0, 0, 0)), 5, Variant("note")}}));
  table.Open();
  const struct {
    const char* field;
    const char* text;
    const char* displayText;
  } cases[] = {{"VINO", "Barolo", "Barolo"},
               {"FLAG", "*", "*"},
               {"ANNO", "2019", "2019"},
               {"N", "-7", "-7"},
               {"OK", "True", "True"},
               {"PREZZO", "13,5", "13,5"},
               {"COSTO", "21,25", "21,25"},
               {"D", "05/03/2024", "05/03/2024"},
               {"T", "18:30:00", "18:30:00"},
               {"DT", "05/03/2024 09:00:00", "05/03/2024 09:00:00"},
               {"ID", "1", "1"},
               {"NOTE", "note", "(MEMO)"}};  // through a BLOB stream
  // For each field AsString and DisplayText agree except the memo, whose display text is the
  // placeholder "(MEMO)" while AsString gives its content.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(table.FieldByName(c.field).AsString(), c.text);
    EXPECT_EQ(table.FieldByName(c.field).DisplayText(), c.displayText);
  }
  // A float shows at most six decimals.
  EXPECT_EQ(table.FieldByName("PREZZO").DisplayFormat(), "0.######");
  // A memo with content is not null even though its display text is only the placeholder.
  EXPECT_EQ(table.FieldByName("NOTE").IsNull(), false);
}

// Two cuts apply to texts: one to the table's declared size when a stored value is longer, one to
// the size of a persistent field narrower than the table's.
TEST_F(EziviRavazezTest, TextsAreCutToTheDeclaredSizeAndToTheFieldSize) {
  TestTable table("Table1",
                  TableStream({{"VINO", TDataType::String, 50}, {"FLAG", TDataType::String, 3}},
                              {{Variant("Barolo"), Variant("abc")}}));
  table.Open();
  // A stored text longer than its declared size (as another program may have
  // written it) reads as its first 50 characters.
  TRuduvCursor& store = *table.Store();
  // VINO's slot in the first entry holds a pointer to an allocated text; the old text is released
  // before a 70-character one replaces it, so the store's allocation stays balanced.
  uint8_t* slot = store.EntryAt(0)->data + store.FieldAt(0)->offset;
  store.ReleaseValue(LoadText(slot));
  const std::string longText(70, 'x');
  // The allocation and the copy include the terminating zero, hence size() + 1 in both.
  char* text = store.AllocValue(longText.size() + 1);
  std::memcpy(text, longText.c_str(), longText.size() + 1);
  StoreText(slot, text);
  // First reloads the current record from the entry, so the value written straight into the store
  // is what VINO reads next.
  table.First();
  EXPECT_EQ(table.FieldByName("VINO").AsString(), std::string(50, 'x'));

  // A persistent field declared shorter than the table's field reads its own size.
  TestTable narrow("Table2",
                   TableStream({{"VINO", TDataType::String, 50}, {"FLAG", TDataType::String, 3}},
                               {{Variant("Barbaresco"), Variant("abc")}}));
  // Persistent fields added before Open keep their own sizes over the table's: size 4 cuts
  // "Barbaresco" to "Barb" and size 2 cuts "abc" to "ab".
  narrow.AddField(std::make_unique<TField>("VINO", TDataType::String, 4));
  narrow.AddField(std::make_unique<TField>("FLAG", TDataType::String, 2));
  narrow.Open();
  EXPECT_EQ(narrow.FieldByName("VINO").AsString(), "Barb");
  EXPECT_EQ(narrow.FieldByName("FLAG").AsString(), "ab");
}

// With no rows the dataset is both at Bof and at Eof, its fields read null and the update status
// is unmodified.
TEST_F(EziviRavazezTest, AnEmptyTableHasNoRecordInAnyMode) {
  TestTable table("Table1", TableStream(Numbers(), {}));
  table.Open();
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_TRUE(table.Bof());
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.FieldByName("NOME").IsNull());
  EXPECT_EQ(table.UpdateStatus(), usUnmodified);
  // The buffer is larger than any record used here; each of the three modes returns grEOF because
  // there is nothing to read.
  std::vector<uint8_t> buffer(4096);
  for (TGetMode mode : {gmCurrent, gmNext, gmPrior})
    EXPECT_EQ(table.GetRecord(buffer.data(), mode, true), grEOF);
  // Setting a record number on an empty table raises nothing and leaves it empty.
  table.setRecNo(5);
  EXPECT_TRUE(table.IsEmpty());
}

TEST_F(EziviRavazezTest, TheCurrentRecordMustBeInTheVisibleList) {
  TestTable table("Table1", TableStream(Numbers(), NumberRows(3)));
  table.Open();
  // InternalFirst moves the cursor without the usual navigation steps, after which a gmCurrent
  // read is refused although the table has three rows.
  table.InternalFirst();
  std::vector<uint8_t> buffer(4096);
  // With the error flag off the refusal is the grError result; with it on the same case raises,
  // prefixed with the dataset's name.
  EXPECT_EQ(table.GetRecord(buffer.data(), gmCurrent, false), grError);
  EXPECT_EQ(RaisedText([&] { table.GetRecord(buffer.data(), gmCurrent, true); }),
            "Table1: Number of records is equal to 0");
}

// Record numbers count from 1 within the visible list and are clamped at both ends: 0 and -4 land
// on record 1, and 99 of 8 lands on 8.
TEST_F(EziviRavazezTest, RecordNumbersAreClampedToTheVisibleList) {
  TestTable table("Table1", TableStream(Numbers(), NumberRows(8)));
  table.Open();
  const struct {
    int set;
    int current;
  } cases[] = {{3, 3}, {0, 1}, {-4, 1}, {99, 8}, {8, 8}, {5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    table.setRecNo(c.set);
    EXPECT_EQ(table.RecNo(), c.current);
    EXPECT_EQ(table.FieldByName("N").AsInteger(), c.current);
    // CurrentIndex is the zero-based position in the visible list, always RecNo minus one here.
    EXPECT_EQ(table.CurrentIndex(), c.current - 1);
  }
  int scrolls = 0;
  // Counting BeforeScroll calls shows whether setRecNo actually moves.
  table.BeforeScroll = [&](TDataSet&) { ++scrolls; };
  // 5 is already current after the last case, so no scroll event fires.
  table.setRecNo(5);  // already there: nothing happens
  EXPECT_EQ(scrolls, 0);
  table.Close();
  // After Close, reading RecNo raises the closed-dataset error instead of returning a number.
  EXPECT_EQ(RaisedText([&] { (void)table.RecNo(); }),
            "Table1: Cannot perform this operation on a closed dataset");
}

TEST_F(EziviRavazezTest, BookmarksAreEntriesOfTheVisibleList) {
  TestTable table("Table1", TableStream(Numbers(), NumberRows(6)));
  table.Open();
  table.setRecNo(3);
  const TBookmark third = table.GetBookmark();
  // A bookmark is the raw bytes of an entry pointer, so its size is a pointer's and copying its
  // bytes back gives the third visible entry, index 2.
  ASSERT_EQ(third.size(), sizeof(TRecordEntry*));
  TRecordEntry* entry = nullptr;
  std::memcpy(&entry, third.data(), sizeof entry);
  EXPECT_EQ(entry, table.VisibleList()[2]);
  table.Last();
  const TBookmark last = table.GetBookmark();
  // Going back from the last record to the third bookmark makes N read 3 again.
  table.GotoBookmark(third);
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 3);
  EXPECT_TRUE(table.BookmarkValid(third));
  // Different records compare by a fixed order, the same one as equal, and a
  // missing bookmark first.
  const int order = table.CompareBookmarks(third, last);
  // Only that the order is nonzero and reverses with the arguments is checked, not its sign.
  EXPECT_NE(order, 0);
  EXPECT_EQ(table.CompareBookmarks(last, third), -order);
  EXPECT_EQ(table.CompareBookmarks(third, table.GetBookmark()), 0);
  // An empty bookmark sorts before any other and equals another empty one.
  EXPECT_EQ(table.CompareBookmarks({}, third), -1);
  EXPECT_EQ(table.CompareBookmarks(third, {}), 1);
  EXPECT_EQ(table.CompareBookmarks({}, {}), 0);
  // A record hidden by the filter: its bookmark is not valid, and going to it
  // leaves the current record where it is.
  table.filter = [&](TRecordEntry& e) { return &e != entry; };
  // Record 5 is made current first so that RebuildVisibleList(true) can keep it while the filter
  // hides the third entry.
  table.setRecNo(5);
  table.RebuildVisibleList(true);
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 5);
  EXPECT_FALSE(table.BookmarkValid(third));
  // Going to a bookmark of a filtered-out entry raises nothing and leaves record 5 current.
  table.GotoBookmark(third);
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 5);
  // Three bytes are not a pointer's size, so such a bookmark is not valid.
  EXPECT_FALSE(table.BookmarkValid(TBookmark{1, 2, 3}));
}

// Posts a new NOME into the entry as an edit does: PrepareEdit, then StoreRecord.
void PostName(TRuduvCursor& store, TRecordEntry* entry, const char* name) {
  // PrepareEdit must succeed before the entry's data is replaced; the next test then reads the
  // values from before this edit through dsOldValue.
  ASSERT_TRUE(store.PrepareEdit(entry));
  // The new data starts as a copy of the entry's, so every field except NOME keeps its value.
  uint8_t* data = store.NewRecordData();
  store.CopyRecordData(entry->data, data);
  char* text = store.AllocValue(std::strlen(name) + 1);
  std::memcpy(text, name, std::strlen(name) + 1);
  // FieldAt(1) is NOME; its old text in the copy is released before the new pointer is stored
  // there.
  uint8_t* slot = data + store.FieldAt(1)->offset;
  store.ReleaseValue(LoadText(slot));
  StoreText(slot, text);
  std::string reason;
  // StoreRecord writes the copy into the entry and reports a failure through `reason`; the copy is
  // still deleted here afterwards.
  ASSERT_TRUE(store.StoreRecord(data, entry, reason)) << reason;
  store.DeleteRecordData(data);
}

TEST_F(EziviRavazezTest, TheOldValueStateReadsTheValuesOfTheLastSave) {
  TestTable table(
      "Table1",
      TableStream({{"N", TDataType::Integer}, {"NOME", TDataType::String, 40}}, NumberRows(2)));
  table.Open();
  // Reads NOME inside dsOldValue; InState enters that state only for the call and then restores
  // the previous one.
  auto oldName = [&] {
    std::string name;
    table.InState(dsOldValue, [&] { name = table.FieldByName("NOME").AsString(); });
    return name;
  };
  EXPECT_EQ(oldName(), "r1");  // never edited: its current value
  EXPECT_EQ(table.UpdateStatus(), usUnmodified);
  PostName(*table.Store(), table.VisibleList()[0], "nuovo");
  // Moving away and back reloads record 1, so the value posted straight into the store becomes
  // visible.
  table.setRecNo(2);
  table.setRecNo(1);
  EXPECT_EQ(table.FieldByName("NOME").AsString(), "nuovo");
  EXPECT_EQ(oldName(), "r1");
  // After the post the record reports usModified while its old value is still "r1".
  EXPECT_EQ(table.UpdateStatus(), usModified);
  table.Close();
  // UpdateStatus, like RecNo, raises on a closed dataset.
  EXPECT_EQ(RaisedText([&] { (void)table.UpdateStatus(); }),
            "Table1: Cannot perform this operation on a closed dataset");
}

TEST_F(EziviRavazezTest, TheFilterStateReadsTheEntryUnderTest) {
  TestTable table("Table1", TableStream(Numbers(), NumberRows(6)));
  table.Open();
  table.setRecNo(2);
  std::vector<int64_t> seen;
  // During a rebuild the dataset is in dsFilter and its fields read the entry being tested; rows
  // with an even N pass.
  table.filter = [&](TRecordEntry&) {
    EXPECT_EQ(table.State(), dsFilter);
    seen.push_back(table.FieldByName("N").AsInteger());
    return table.FieldByName("N").AsInteger() % 2 == 0;
  };
  table.RebuildVisibleList(true);
  // The filter sees every entry once, in store order.
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.RecordCount(), 3);
  // Record 2 passes the filter, so it stays current, now at record number 1 of the list 2, 4, 6.
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 2);  // still current
  EXPECT_EQ(table.RecNo(), 1);
  // A handler that raises leaves the previous list and the current record.
  table.filter = [](TRecordEntry&) -> bool { throw ERuduvError("fallito"); };
  // The exception propagates out of RebuildVisibleList, yet the state, the enabled controls, the
  // list of three and the current record are all as they were.
  EXPECT_THROW(table.RebuildVisibleList(true), ERuduvError);
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_FALSE(table.ControlsDisabled());
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 2);
  // Next moves within the kept list, from 2 to 4.
  table.Next();
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 4);
}

TEST_F(EziviRavazezTest, TheSetKeyStateReadsAndWritesTheKeyBuffer) {
  TestTable table("Table1", TableStream(Numbers(), NumberRows(3)));
  table.Open();
  TKeyDescriptor& key = table.Key(kkSearch);
  // The key descriptor over N and NOME becomes the one that the dsSetKey state reads and writes.
  table.BuildKeyDescriptor(key, "N;NOME");
  table.setSetKeyDescriptor(kkSearch);
  table.InState(dsSetKey, [&] {
    // The key buffer starts with zero values, so N reads 0 before anything is set.
    EXPECT_EQ(table.FieldByName("N").AsInteger(), 0);
    table.FieldByName("N").setAsInteger(7);
    table.FieldByName("NOME").setAsString("chiave");
    EXPECT_EQ(table.FieldByName("N").AsInteger(), 7);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "chiave");
  });
  // The key buffer has the record layout, each field at its store offset, and NOME's text sits in
  // the buffer itself rather than behind a pointer.
  EXPECT_EQ(LoadSlot<int32_t>(key.KeyBuffer() + table.Store()->FieldAt(0)->offset), 7);
  EXPECT_STREQ(reinterpret_cast<const char*>(key.KeyBuffer() + table.Store()->FieldAt(1)->offset),
               "chiave");  // a SmallStr, inside the record
  // The key writes leave the current record alone: N still reads 1.
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 1);
  // Writing outside the writable states is refused.
  EXPECT_EQ(RaisedText([&] { table.FieldByName("N").setAsInteger(1); }),
            "Table1: Table is not in edit or insert mode");
}

TEST_F(EziviRavazezTest, CalculatedFieldsLiveInTheirAreaOfTheBuffer) {
  TestTable table("Table1", TableStream(Numbers(), NumberRows(3)));
  // Declaring persistent fields allows adding a calculated one; OnCalcFields fills it when Last
  // and First load a record, so N = 3 gives 6 and N = 1 gives 2.
  table.AddField(std::make_unique<TField>("N", TDataType::Integer));
  table.AddField(std::make_unique<TField>("NOME", TDataType::String, 10));
  TField& twice =
      table.AddField(std::make_unique<TField>("DOPPIO", TDataType::Integer, 0, fkCalculated));
  table.OnCalcFields = [&](TDataSet& d) { twice.setAsInteger(d.FieldByName("N").AsInteger() * 2); };
  table.Open();
  table.Last();
  EXPECT_EQ(twice.AsInteger(), 6);
  table.First();
  EXPECT_EQ(twice.AsInteger(), 2);
  // Neither a key buffer nor an entry has a calculated-field area.
  table.InState(dsSetKey, [&] { EXPECT_TRUE(twice.IsNull()); });
  // A calculated field cannot serve as an index key; setIndexFieldNames raises.
  EXPECT_EQ(RaisedText([&] { table.setIndexFieldNames("DOPPIO"); }),
            "Table1: There are calc or BLOB fields in list of key fields");
}

TEST_F(EziviRavazezTest, AFailedLoadLeavesTheDatasetClosedWithoutAStore) {
  std::vector<uint8_t> bytes = TableStream(Numbers(), NumberRows(5));
  // Dropping the last three bytes makes the stream end inside its last row.
  bytes.resize(bytes.size() - 3);
  // Collects the warnings and errors that the dataset would otherwise show as dialogs.
  ScriptedDialogs dialogs;
  TestTable table("Table1", bytes);
  // Without PartialOpen the load error is raised, prefixed with "Error opening table", and no
  // warning is shown.
  EXPECT_EQ(RaisedText([&] { table.Open(); }),
            "Table1: Error opening table: Unexpected end of buffer");
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.Store(), nullptr);
  EXPECT_TRUE(dialogs.warnings.empty());
  // With PartialOpen the records before the damage open, after a warning.
  table.setPartialOpen(true);
  // With PartialOpen set, the first four rows load and the load error becomes one warning.
  table.Open();
  EXPECT_EQ(table.RecordCount(), 4);
  EXPECT_EQ(dialogs.warnings, std::vector<std::string>{"Unexpected end of buffer"});
  table.Close();
  // Two bytes are not a readable table at all, so even with PartialOpen the open fails and no
  // store is kept.
  table.source = {1, 2};
  EXPECT_EQ(RaisedText([&] { table.Open(); }),
            "Table1: Error opening table: Buffer structure corruption!");
  EXPECT_EQ(table.Store(), nullptr);
}

TEST_F(EziviRavazezTest, OpeningFromAStreamLeavesTheStreamToItsOwner) {
  TMemoryStream stream(TableStream(Numbers(), NumberRows(3)));
  // A plain VEziviRavazez loads from a stream handed to it; the stream is read to its end and
  // stays with the caller.
  VEziviRavazez table("Table1");
  table.OpenFromStream(stream);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  table.Close();
  // Without a stream there is nothing to load.
  EXPECT_EQ(RaisedText([&] { table.Open(); }), "Table1: Loading stream is not assigned");
}

TEST_F(EziviRavazezTest, ProgressGoesToOnCallbackOfTheStoresCreation) {
  // Three hundred rows are enough for the store's creation to report progress several times.
  TestTable table("Table1", TableStream(Numbers(), NumberRows(300)));
  std::vector<int> percents;
  table.OnCallback = [&](VEziviRavazez& sender, int percent) {
    EXPECT_EQ(&sender, &table);
    percents.push_back(percent);
  };
  table.Open();
  // Percentages arrive in non-decreasing order with no value repeated, so strictly increasing, and
  // end at 100.
  ASSERT_FALSE(percents.empty());
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());
  EXPECT_EQ(percents.back(), 100);
  // A handler removed later is simply not called.
  table.Close();
  // Clearing the handler before reopening must not call the old one.
  table.OnCallback = nullptr;
  table.Open();
  // A store made while no handler was set reports to none, even one set later.
  TestTable quiet("Table2", TableStream(Numbers(), NumberRows(300)));
  // Table2 makes its store with no handler set; setting one afterwards gets no calls on the next
  // open, which keeps that store.
  quiet.Open();
  quiet.Close();
  int late = 0;
  quiet.OnCallback = [&](VEziviRavazez&, int) { ++late; };
  quiet.Open();
  EXPECT_EQ(late, 0);
}

TEST_F(EziviRavazezTest, RefreshLoadsTheTableAgain) {
  TestTable table("Table1", TableStream(Numbers(), NumberRows(3)));
  // Ordering on N descending, so the first record in index order is the one with the highest N.
  table.setIndexFieldNames("N");
  table.setSortOptions({vsoDescendSort});
  table.Open();
  table.Last();
  std::vector<std::string> events;
  table.BeforeScroll = [&](TDataSet&) { events.push_back("BeforeScroll"); };
  table.AfterScroll = [&](TDataSet&) { events.push_back("AfterScroll"); };
  // `source` is the data that Open and Refresh load; replacing it lets Refresh read five rows.
  table.source = TableStream(Numbers(), NumberRows(5));
  // Refresh scrolls once, BeforeScroll then AfterScroll, and lands on the first record in index
  // order, N = 5, with the sort kept.
  table.Refresh();
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeScroll", "AfterScroll"}));
  EXPECT_EQ(table.RecordCount(), 5);
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 5);  // the first in index order
  EXPECT_TRUE(table.ViewSorted());
  // A table whose fields changed cannot be shown through the open dataset.
  table.source = TableStream({{"N", TDataType::String, 10}}, {});
  // A stream whose N became a text no longer matches the open fields, so Refresh raises; the
  // dataset is left with no records and N reads null.
  EXPECT_EQ(RaisedText([&] { table.Refresh(); }),
            "Table1: Error opening table: Error in buffer structure (field description section)");
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_TRUE(table.FieldByName("N").IsNull());
  table.Close();
}

TEST_F(EziviRavazezTest, TheDatabaseKnowsItsDatasets) {
  ScriptedDialogs dialogs;
  auto database = std::make_unique<TRuduvDatabase>("Database1");
  TestTable first("First", TableStream(Numbers(), NumberRows(1)));
  TestTable second("Second", TableStream(Numbers(), NumberRows(1)));
  TestTable idle("Idle", TableStream(Numbers(), {}));
  // All three tables are attached to the database, including one that never opens.
  for (TestTable* table : {&first, &second, &idle}) table->setDatabase(database.get());
  first.Open();
  second.Open();
  // OpenDatasets lists only the open datasets, in the order they opened.
  EXPECT_EQ(database->OpenDatasets(), (std::vector<VEziviRavazez*>{&first, &second}));
  first.Close();
  EXPECT_EQ(database->OpenDatasets(), (std::vector<VEziviRavazez*>{&second}));
  first.Open();
  std::vector<std::string> closed;
  first.AfterClose = [&](TDataSet& d) { closed.push_back(d.Name()); };
  second.AfterClose = [&](TDataSet& d) { closed.push_back(d.Name()); };
  // BeforeClose on First raises EAbort, yet the database's destruction still closes it; only
  // Second's AfterClose gets recorded.
  first.BeforeClose = [](TDataSet&) { throw EAbort(); };  // closes all the same
  // Destroying the database closes every attached dataset and detaches all three without showing
  // an error dialog.
  database.reset();
  EXPECT_EQ(closed, std::vector<std::string>{"Second"});
  EXPECT_FALSE(first.Active());
  EXPECT_FALSE(second.Active());
  EXPECT_TRUE(dialogs.errors.empty());
  for (TestTable* table : {&first, &second, &idle}) EXPECT_EQ(table->Database(), nullptr);
}

}  // namespace
}  // namespace ruduv::testing
