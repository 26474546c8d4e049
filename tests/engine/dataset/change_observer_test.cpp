// The seam of a journal of unsaved changes: an observer hears every change of
// a table's records as it is made, with the record and its values, and
// ApplyChange makes each change again on another table loaded from the same
// bytes, through the operations a user's edit goes through, so that both end
// with the same records, statuses and count of changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "noted_cards.h"
#include "support/raised_text.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

std::vector<std::vector<Variant>> CardRows() {
  return NotedCardRows({"Barolo", "Soave", "Gavi", "Amarone"});
}

// A journal in memory: each change with its record's place in the store and
// a copy of its values.
class Journal : public TChangeObserver {
 public:
  explicit Journal(VEziviRavazez& table) : table_(table) { table_.setChangeObserver(this); }
  ~Journal() override {
    table_.setChangeObserver(nullptr);
    for (Entry& entry : entries)
      if (entry.values != nullptr) table_.Store()->DeleteRecordData(entry.values);
  }

  struct Entry {
    TChangeKind kind;
    int position;  // -1 without a record
    uint8_t* values;
  };

  void ChangeLogged(const TLoggedChange& change) noexcept override {
    const std::vector<TRecordEntry*>& stored = table_.Store()->Entries();
    int position = -1;
    for (size_t k = 0; k < stored.size(); ++k)
      if (stored[k] == change.entry) position = static_cast<int>(k);
    uint8_t* values = nullptr;
    if (change.values != nullptr) {
      values = table_.Store()->NewRecordData();
      table_.Store()->CopyRecordData(change.values, values);
    }
    entries.push_back({change.kind, position, values});
  }

  // Makes every change heard so far again on `other`.
  void ReplayOn(VEziviRavazez& other) const {
    for (const Entry& entry : entries) {
      TLoggedChange change;
      change.kind = entry.kind;
      // A new record has no entry in `other` before it is made again.
      const bool named = entry.position >= 0 && entry.kind != ckInsert;
      change.entry = named ? other.Store()->EntryAt(entry.position) : nullptr;
      change.values = entry.values;
      other.ApplyChange(change);
    }
  }

  std::vector<TChangeKind> Kinds() const {
    std::vector<TChangeKind> kinds;
    for (const Entry& entry : entries) kinds.push_back(entry.kind);
    return kinds;
  }

  std::vector<Entry> entries;

 private:
  VEziviRavazez& table_;
};

// Every record of the store, deleted and purged ones included, with its
// status and values.
std::string StoreText(VEziviRavazez& table) {
  std::string text;
  const TRuduvCursor& store = *table.Store();
  for (const TRecordEntry* entry : store.Entries()) {
    text += std::to_string(entry->status) + ":";
    if (entry->data != nullptr) {
      const char* vino = StoredChars(*store.DescriptorByName("VINO"), entry->data);
      text += std::string(vino != nullptr ? vino : "") + ",";
      for (const char* name : {"N", "ID"})
        text +=
            std::to_string(LoadSlot<int32_t>(entry->data + store.DescriptorByName(name)->offset)) +
            ",";
      const TBlobValue note = LoadBlob(entry->data + store.DescriptorByName("NOTE")->offset);
      if (!note.Empty()) text.append(reinterpret_cast<const char*>(note.data), note.length);
    }
    text += " ";
  }
  return text;
}

class ChangeObserver : public ::testing::Test {
 protected:
  ChangeObserver() {
    for (TestTable* table : {&table_, &copy_}) {
      table->setIndexFieldNames("VINO");
      table->OnNeedToSaveChange = [this](VEziviRavazez& sender) {
        notified_.push_back(sender.Name() + std::to_string(sender.PendingChanges()));
      };
      table->Open();
    }
  }

  void Go(const char* vino) { ASSERT_TRUE(table_.Locate("VINO", Variant(vino), 0)) << vino; }
  void Change(const char* vino, const char* newVino) {
    Go(vino);
    table_.Edit();
    table_.FieldByName("VINO").setAsString(newVino);
    table_.FieldByName("NOTE").setAsString(std::string("nota di ") + newVino);
    table_.Post();
  }
  void AppendCard(const char* vino) {
    table_.Append();
    table_.FieldByName("VINO").setAsString(vino);
    table_.Post();
  }

  // Replays the journal on the copy and compares the two.
  void ExpectTheSameOnTheCopy() {
    Journal copied(copy_);
    journal_.ReplayOn(copy_);
    EXPECT_EQ(StoreText(copy_), StoreText(table_));
    EXPECT_EQ(copy_.PendingChanges(), table_.PendingChanges());
    EXPECT_EQ(copied.Kinds(), journal_.Kinds());  // the copy's observer heard the same
  }

  ScopedLocale locale_;
  TestTable table_{"Table1", TableStream(NotedCards(), CardRows())};
  TestTable copy_{"Table2", TableStream(NotedCards(), CardRows())};
  Journal journal_{table_};
  std::vector<std::string> notified_;
};

TEST_F(ChangeObserver, HearsEveryChangeOfARecordAndReplaysIt) {
  Change("Soave", "Soave Classico");
  Change("Soave Classico", "Soave Superiore");
  AppendCard("Chianti");
  Go("Gavi");
  table_.Delete();
  AppendCard("Lambrusco");
  table_.Delete();  // never saved: purged
  Change("Barolo", "Barolo Riserva");
  ASSERT_TRUE(table_.RevertRecord());
  Go("Amarone");
  table_.Delete();
  for (const VEziviRavazez::TDeletedRecord& deleted : table_.DeletedRecordValues("VINO"))
    if (deleted.values[0].ToString() == "Amarone")
      ASSERT_TRUE(table_.RestoreDeletedRecord(deleted.bookmark));
  // Beginning and cancelling change no record.
  Go("Amarone");
  table_.Edit();
  table_.Cancel();
  table_.Insert();
  table_.Cancel();
  const std::vector<TChangeKind> expected = {ckEdit,   ckEdit, ckInsert,   ckDelete, ckInsert,
                                             ckDelete, ckEdit, ckTakeBack, ckDelete, ckRestore};
  ASSERT_EQ(journal_.Kinds(), expected);
  EXPECT_EQ(table_.PendingChanges(), 6);  // Soave's two edits, Chianti, Gavi, Lambrusco's two
  ExpectTheSameOnTheCopy();
}

TEST_F(ChangeObserver, HearsADiscardAndASave) {
  Change("Soave", "Soave Classico");
  AppendCard("Chianti");
  table_.DiscardChanges();
  Change("Gavi", "Gavi di Gavi");
  table_.MarkSaved();
  EXPECT_EQ(journal_.Kinds(),
            (std::vector<TChangeKind>{ckEdit, ckInsert, ckDiscard, ckEdit, ckSave}));
  EXPECT_EQ(table_.PendingChanges(), 0);
  ExpectTheSameOnTheCopy();
  EXPECT_EQ(notified_, (std::vector<std::string>{"Table11", "Table10", "Table11", "Table10",
                                                 "Table21", "Table20", "Table21", "Table20"}));
}

TEST_F(ChangeObserver, ARecordTheListDoesNotShowCannotBeGoneTo) {
  copy_.setFilter("N > 2");
  copy_.setFiltered(true);
  TLoggedChange change;
  change.kind = ckDelete;
  change.entry = copy_.Store()->EntryAt(0);  // Barolo, N 1: filtered out
  EXPECT_EQ(RaisedText([&] { copy_.ApplyChange(change); }), "Table2: Record is not found");
  EXPECT_EQ(copy_.PendingChanges(), 0);
}

}  // namespace
}  // namespace ruduv::testing
