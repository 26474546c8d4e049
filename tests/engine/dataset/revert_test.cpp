// Taking back one record: RevertRecord on the current record and the
// restoration of this session's deleted records, each checked for the values
// that come back, the place in the order, the filter, PendingChanges with its
// notifications and the database's list of changed tables.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dataset/database.h"
#include "noted_cards.h"
#include "support/raised_text.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// The loaded cards by name, with their N.
const std::map<std::string, int> kLoaded = {
    {"Barolo", 1}, {"Soave", 2}, {"Gavi", 3}, {"Amarone", 4}};

std::vector<std::vector<Variant>> CardRows() {
  return NotedCardRows({"Barolo", "Soave", "Gavi", "Amarone"});
}

// A stored null text comes back as the empty string, so a null VINO compares equal to "".
std::string Text(const TRuduvCursor& store, const TRecordEntry* entry, const char* field) {
  const char* text = StoredChars(*store.DescriptorByName(field), entry->data);
  return text != nullptr ? text : "";
}

// The VINO of every visible record, in view order, each with its update status.
std::string View(const TestTable& table) {
  // Each visible record adds "VINO:status " with a trailing space; this is why every expected view
  // in kCases ends in a space, and why a changed record shows a status number such as "Soave:1".
  std::string out;
  for (const TRecordEntry* entry : table.VisibleList())
    out += Text(*table.Store(), entry, "VINO") + ":" + std::to_string(entry->status) + " ";
  return out;
}

// Every visible record without changes holds the values it was loaded with,
// its memo included.
void ExpectLoadedValues(const TestTable& table) {
  const TRuduvCursor& store = *table.Store();
  for (const TRecordEntry* entry : table.VisibleList()) {
    // Changed records are skipped; only records the cases expect to be back to their loaded state
    // are checked.
    if (entry->status != esUnmodified) continue;
    const std::string vino = Text(store, entry, "VINO");
    // A fatal failure here returns from this helper before kLoaded.at below could throw on an
    // unknown name.
    ASSERT_TRUE(kLoaded.contains(vino)) << vino;
    // The memo is read as a blob of data and length rather than as a terminated text, so it is
    // copied by its length.
    const TBlobValue note = LoadBlob(entry->data + store.DescriptorByName("NOTE")->offset);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(note.data), note.length), "nota " + vino);
    EXPECT_EQ(LoadSlot<int32_t>(entry->data + store.DescriptorByName("N")->offset),
              kLoaded.at(vino));
  }
}

// Positions the table on the card with that VINO; a failed Locate fails the test, although the
// caller goes on.
void Go(TestTable& table, const char* vino) {
  ASSERT_TRUE(table.Locate("VINO", Variant(vino), 0)) << vino;
}

// Edits three fields, the memo included, and posts. Calling it with the same VINO changes the
// record but keeps its place in VINO order.
void Change(TestTable& table, const char* vino, const char* newVino, int n) {
  Go(table, vino);
  table.Edit();
  table.FieldByName("VINO").setAsString(newVino);
  table.FieldByName("NOTE").setAsString("cambiata");
  table.FieldByName("N").setAsInteger(n);
  table.Post();
}

// Only VINO is set; the new record keeps whatever values Append gave its other fields.
void AppendCard(TestTable& table, const char* vino) {
  table.Append();
  table.FieldByName("VINO").setAsString(vino);
  table.Post();
}

void Remove(TestTable& table, const char* vino) {
  Go(table, vino);
  table.Delete();
}

// A plain function rather than a lambda, so that std::function::target can tell Revert cases apart
// from Restore cases in the test body.
bool Revert(TestTable& table) {
  return table.RevertRecord();
}

// Finds the deleted entry by its VINO. If there is none, it records a failure and returns false,
// so the case's takes check fails as well.
std::function<bool(TestTable&)> Restore(const char* vino) {
  return [vino](TestTable& table) {
    for (TRecordEntry* entry : table.DeletedRecords())
      if (Text(*table.Store(), entry, "VINO") == vino) return table.RestoreDeletedRecord(entry);
    ADD_FAILURE() << vino << " is not among the deleted records";
    return false;
  };
}

struct TakeBackCase {
  const char* name;
  std::function<void(TestTable&)> changes;
  std::function<bool(TestTable&)> takeBack;
  bool takes;           // something was taken back
  const char* view;     // afterwards
  const char* current;  // the current record's VINO afterwards
  int pending;
  // The expected lists show a notice only where PendingChanges goes from zero to nonzero or back;
  // for example, {1} means the change notified and the take-back sent nothing.
  std::vector<int> notified;  // PendingChanges at each OnNeedToSaveChange, changes included
};

const TakeBackCase kCases[] = {
    {"an edit, back to its place in the order",
     [](TestTable& t) {
       Change(t, "Soave", "Aglianico", 9);
       // Aglianico sorts before Amarone, so Revert must move the record back to Soave's place
       // after Gavi.
       t.setSortOptions({});  // the edited card now sorts first
     },
     Revert, true, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Soave", 0, {1, 0}},
    {"an insertion",
     [](TestTable& t) { AppendCard(t, "Chianti"); },
     Revert, true, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Soave", 0, {1, 0}},
    {"a deletion",
     [](TestTable& t) {
       Remove(t, "Gavi");
       // Moving away from Gavi shows that the restore makes the restored record current.
       t.First();
     },
     Restore("Gavi"), true, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Gavi", 0, {1, 0}},
    {"an insertion edited since",
     [](TestTable& t) {
       AppendCard(t, "Chianti");
       t.Edit();
       t.FieldByName("VINO").setAsString("Chianti Classico");
       // The later edit adds no notice, and Revert still removes the whole new record.
       t.Post();
     },
     Revert, true, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Soave", 0, {1, 0}},
    {"an edit, then a deletion",
     [](TestTable& t) {
       Change(t, "Soave", "Soave", 9);
       // Restore brings back the loaded N and NOTE, not the posted 9, as ExpectLoadedValues
       // checks.
       t.Delete();
     },
     Restore("Soave"), true, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Soave", 0, {1, 0}},
    {"a saved record: nothing",
     [](TestTable& t) { Go(t, "Barolo"); },
     Revert, false, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Barolo", 0, {}},
    {"another record's change stays",
     [](TestTable& t) {
       Change(t, "Soave", "Soave", 9);
       Go(t, "Barolo");
     },
     Revert, false, "Amarone:0 Barolo:0 Gavi:0 Soave:1 ", "Barolo", 1, {1}},
    {"one of two changed records",
     [](TestTable& t) {
       Change(t, "Soave", "Soave", 9);
       // Soave's change keeps PendingChanges at 1 through the deletion and the restore, so neither
       // of them notifies.
       Remove(t, "Gavi");
     },
     Restore("Gavi"), true, "Amarone:0 Barolo:0 Gavi:0 Soave:1 ", "Gavi", 1, {1}},
    {"a filter that keeps the restored record out",
     [](TestTable& t) {
       Remove(t, "Gavi");
       t.setFilter("VINO <> 'Gavi'");
       t.setFiltered(true);
       // The restore succeeds and clears the change, but Gavi stays hidden and the current record
       // stays Barolo.
       Go(t, "Barolo");
     },
     Restore("Gavi"), true, "Amarone:0 Barolo:0 Soave:0 ", "Barolo", 0, {1, 0}},
    {"a filter that lets it in",
     [](TestTable& t) {
       Remove(t, "Gavi");
       // Barolo has N 1 and is filtered out; Gavi, with N 3, passes and becomes current.
       t.setFilter("N > 1");
       t.setFiltered(true);
     },
     Restore("Gavi"), true, "Amarone:0 Gavi:0 Soave:0 ", "Gavi", 0, {1, 0}},
    {"a descending order",
     [](TestTable& t) {
       t.setSortOptions({vsoDescendSort});
       Remove(t, "Gavi");
     },
     Restore("Gavi"), true, "Soave:0 Gavi:0 Barolo:0 Amarone:0 ", "Gavi", 0, {1, 0}},
    {"the store's order, without an index",
     [](TestTable& t) {
       // Without an index the view is in store order, so Soave returns to second place rather than
       // last.
       t.setIndexFieldNames("");
       Remove(t, "Soave");
       t.Last();
     },
     Restore("Soave"), true, "Barolo:0 Soave:0 Gavi:0 Amarone:0 ", "Soave", 0, {1, 0}},
    {"after MarkSaved: nothing",
     [](TestTable& t) {
       Remove(t, "Gavi");
       // MarkSaved empties the deleted list. The current record, Soave, which followed Gavi, has
       // nothing to take back.
       t.MarkSaved();
       EXPECT_TRUE(t.DeletedRecords().empty());
     },
     Revert, false, "Amarone:0 Barolo:0 Soave:0 ", "Soave", 0, {1, 0}},
    {"an edit in progress",
     [](TestTable& t) {
       Go(t, "Soave");
       t.Edit();
       // Setting a field while editing already counts as a pending change, notified as 1; Revert
       // cancels the edit.
       t.FieldByName("NOTE").setAsString("in corso");
     },
     Revert, true, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Soave", 0, {1, 0}},
    {"an edit in progress after a posted one",
     [](TestTable& t) {
       Change(t, "Soave", "Soave", 9);
       t.Edit();
       t.FieldByName("NOTE").setAsString("in corso");
     },
     Revert, true, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Soave", 0, {1, 0}},
    {"an insertion in progress",
     [](TestTable& t) {
       Go(t, "Gavi");
       t.Insert();
       // The insertion is dropped, and the record it was inserted before becomes current again.
       t.FieldByName("VINO").setAsString("Chianti");
     },
     Revert, true, "Amarone:0 Barolo:0 Gavi:0 Soave:0 ", "Gavi", 0, {1, 0}},
};

// gtest prints this case name in failure messages instead of the struct's bytes.
void PrintTo(const TakeBackCase& c, std::ostream* out) {
  *out << c.name;
}

class TakeBackTest : public ::testing::TestWithParam<TakeBackCase> {
 protected:
  // The database is set before Open so that changes register in its ChangedDatasets. The handler
  // records PendingChanges at each notice.
  TakeBackTest() {
    table_.setDatabase(&database_);
    table_.setIndexFieldNames("VINO");
    table_.OnNeedToSaveChange = [this](VEziviRavazez& sender) {
      notified_.push_back(sender.PendingChanges());
    };
    table_.Open();
  }

  // Members are built in declaration order, so the locale is set before the database and the table
  // and is restored after them.
  ScopedLocale locale_{"it_IT"};
  TRuduvDatabase database_{"Database1"};
  TestTable table_{"Table1", TableStream(NotedCards(), CardRows())};
  std::vector<int> notified_;
};

TEST_P(TakeBackTest, LeavesTheTableAsIfTheChangeWasNeverMade) {
  const TakeBackCase& c = GetParam();
  c.changes(table_);
  // Restore returns a lambda, so target yields nullptr for it, and CanRevertRecord is only
  // compared for Revert cases.
  if (c.takeBack.target<bool (*)(TestTable&)>() != nullptr) {
    EXPECT_EQ(table_.CanRevertRecord(), c.takes);
  }
  EXPECT_EQ(c.takeBack(table_), c.takes);
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(View(table_), c.view);
  EXPECT_EQ(table_.FieldByName("VINO").AsString(), c.current);
  EXPECT_EQ(table_.PendingChanges(), c.pending);
  EXPECT_EQ(notified_, c.notified);
  EXPECT_EQ(database_.ChangedDatasets().size(), c.pending > 0 ? 1u : 0u);
  ExpectLoadedValues(table_);
  // The controls' window follows the list: the records read through it match.
  int row = 0;
  // Walking with First and Next reads through the cursor; each row must match the visible list at
  // the same position.
  for (table_.First(); !table_.Eof(); table_.Next())
    EXPECT_EQ(table_.FieldByName("VINO").AsString(),
              Text(*table_.Store(), table_.VisibleList()[static_cast<size_t>(row++)], "VINO"));
}

// Turns each non-alphanumeric character into '_' for gtest's parameter names: "a deletion" becomes
// "a_deletion".
std::string CaseName(const ::testing::TestParamInfo<TakeBackCase>& param) {
  std::string name = param.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeBackTest, ::testing::ValuesIn(kCases), CaseName);

TEST_F(TakeBackTest, OnlyThisSessionsDeletionsOfSavedRecordsComeBack) {
  AppendCard(table_, "Chianti");
  // The appended card was never loaded, so its deletion leaves nothing in DeletedRecords.
  table_.Delete();  // never saved: its values are gone
  Remove(table_, "Gavi");
  Remove(table_, "Barolo");
  const std::vector<TRecordEntry*> deleted = table_.DeletedRecords();
  ASSERT_EQ(deleted.size(), 2u);  // in store order
  // Barolo comes before Gavi because the list follows store order, not the VINO index.
  EXPECT_EQ(Text(*table_.Store(), deleted[0], "VINO"), "Barolo");
  EXPECT_EQ(Text(*table_.Store(), deleted[1], "VINO"), "Gavi");
  // Neither a live record nor one restored already, nor another store's.
  TestTable other("Table2", TableStream(NotedCards(), CardRows()));
  other.Open();
  for (TRecordEntry* entry : {table_.VisibleList()[0], other.VisibleList()[0]})
    EXPECT_FALSE(table_.RestoreDeletedRecord(entry));
  EXPECT_TRUE(table_.RestoreDeletedRecord(deleted[0]));
  EXPECT_FALSE(table_.RestoreDeletedRecord(deleted[0]));
  EXPECT_EQ(table_.PendingChanges(), 3);  // the new record's two changes and Gavi's
  EXPECT_EQ(View(table_), "Amarone:0 Barolo:0 Soave:0 ");
  // Discarding the changes also empties the list of deleted records.
  table_.DiscardChanges();
  EXPECT_TRUE(table_.DeletedRecords().empty());
}

TEST_F(TakeBackTest, DeletedRecordsComeAsValuesAndBackByBookmark) {
  Remove(table_, "Gavi");
  Remove(table_, "Barolo");
  // Each entry holds the named fields' values in the order listed, along with a bookmark that
  // RestoreDeletedRecord accepts.
  const std::vector<VEziviRavazez::TDeletedRecord> deleted = table_.DeletedRecordValues("VINO;N");
  ASSERT_EQ(deleted.size(), 2u);  // in store order
  EXPECT_EQ(VarToStr(deleted[0].values[0]), "Barolo");
  EXPECT_EQ(VarToStr(deleted[0].values[1]), "1");
  EXPECT_EQ(VarToStr(deleted[1].values[0]), "Gavi");
  EXPECT_EQ(RaisedText([&] { table_.DeletedRecordValues("VINO;COLORE"); }),
            "Table1: Field 'COLORE' not found");
  // A bookmark that belongs to no deleted record of this table is refused.
  EXPECT_FALSE(table_.RestoreDeletedRecord(TBookmark{1, 2, 3}));  // no bookmark of this table
  EXPECT_TRUE(table_.RestoreDeletedRecord(deleted[1].bookmark));
  EXPECT_FALSE(table_.RestoreDeletedRecord(deleted[1].bookmark));  // back already
  EXPECT_EQ(View(table_), "Amarone:0 Gavi:0 Soave:0 ");
  EXPECT_EQ(table_.FieldByName("VINO").AsString(), "Gavi");
  // Only Barolo's deletion remains pending.
  EXPECT_EQ(table_.PendingChanges(), 1);
}

}  // namespace
}  // namespace ruduv::testing
