// TChangeLog: the changes made through it, counted per operation and per
// record, taken back as if they had never been made, and told to its observer
// with their records and values as they happen.
#include "dataset/change_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/record_data.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::Buffer;

// What the observer heard: the kind, the record's position in the store and
// its name ("-" without values, "" without a record).
struct Heard {
  TChangeKind kind;
  int position;
  std::string name;
  bool operator==(const Heard&) const = default;
};

// gtest finds this PrintTo by argument-dependent lookup and uses it to show Heard values in failed
// expectations.
void PrintTo(const Heard& heard, std::ostream* out) {
  *out << "{" << static_cast<int>(heard.kind) << ", " << heard.position << ", " << heard.name
       << "}";
}

// The fixture is itself the log's observer, and each change it hears is stored in heard_.
class ChangeLog : public ::testing::Test, public TChangeObserver {
 protected:
  void SetUp() override {
    testing::MakeFields(store_, {"XXX.NAME K", "XXX.N i"});
    // The three records go straight into the store, not through the log. The observer is set only
    // after AcceptAll, so none of them is heard or counted.
    for (const char* name : {"Barolo", "Soave", "Gavi"}) Post(nullptr, name);
    store_.AcceptAll();  // the saved state
    log_.setObserver(this);
  }

  void ChangeLogged(const TLoggedChange& change) noexcept override {
    // The position comes from scanning the store's entries for the change's entry. It stays -1
    // when the change has no record, as for a save or a discard.
    int position = -1;
    for (size_t k = 0; k < store_.Entries().size(); ++k)
      if (store_.Entries()[k] == change.entry) position = static_cast<int>(k);
    std::string name = change.entry == nullptr ? "" : "-";
    // const_cast only adapts the pointer to testing::Values. The name is read from the values the
    // change carries, not from the entry.
    if (change.values != nullptr)
      name = testing::Values(store_, const_cast<uint8_t*>(change.values)).Text("NAME");
    heard_.push_back({change.kind, position, name});
  }

  // Stores a record named `name` into `entry`, or as a new one, straight into
  // the store (the loaded records) or through the log.
  TRecordEntry* Post(TRecordEntry* entry, const char* name, bool logged = false) {
    Buffer buffer(store_);
    // An edit starts from the entry's current data, so fields other than NAME keep their values.
    if (entry != nullptr) store_.CopyRecordData(entry->data, buffer.data());
    buffer.values().Text("NAME", name);
    std::string reason;
    if (logged && entry != nullptr) {
      // A logged edit is posted into the same entry, so that entry is returned.
      EXPECT_TRUE(log_.PostEdit(store_, buffer.data(), entry, reason)) << reason;
      return entry;
    }
    // A logged insert returns the new entry made by PostInsert, or whatever PostInsert returns on
    // failure.
    if (logged) return log_.PostInsert(store_, buffer.data(), reason);
    TRecordEntry* stored = entry;
    // An unlogged store with a null entry appends, and stored receives the new entry.
    EXPECT_TRUE(store_.StoreRecord(buffer.data(), entry, reason, &stored)) << reason;
    return stored;
  }
  TRecordEntry* Edit(int position, const char* name) {
    TRecordEntry* entry = store_.EntryAt(position);
    // BeginEdit must come before PostEdit, and it fails on a deleted record.
    EXPECT_TRUE(log_.BeginEdit(store_, entry));
    return Post(entry, name, true);
  }
  TRecordEntry* Insert(const char* name) {
    log_.BeginInsert();
    return Post(nullptr, name, true);
  }
  void Delete(TRecordEntry* entry) {
    std::string reason;
    EXPECT_TRUE(log_.Delete(store_, entry, reason)) << reason;
  }
  std::string Name(const TRecordEntry* entry) {
    return testing::Values(store_, entry->data).Text("NAME");
  }

  testing::ScopedLocale locale_;
  TRuduvCursor store_;
  TChangeLog log_;
  std::vector<Heard> heard_;
};

TEST_F(ChangeLog, CountsEveryChangeBegunOnItsRecord) {
  TRecordEntry* soave = Edit(1, "Soave 1");
  EXPECT_NE(soave->savedCopy, nullptr);
  Edit(1, "Soave 2");  // a second edit: the copy keeps the saved values
  EXPECT_EQ(testing::Values(store_, soave->savedCopy).Text("NAME"), "Soave");
  TRecordEntry* chianti = Insert("Chianti");
  Delete(store_.EntryAt(2));
  log_.CountTableChange();  // on no record
  // Five pending changes: Soave's two edits, Chianti's insert, Gavi's delete and the table change.
  // Only the four record changes are heard.
  EXPECT_EQ(log_.PendingChanges(), 5);
  EXPECT_TRUE(log_.Changed(store_, soave));
  EXPECT_TRUE(log_.Changed(store_, chianti));
  EXPECT_FALSE(log_.Changed(store_, store_.EntryAt(0)));
  EXPECT_EQ(log_.DeletedRecords(store_), std::vector<TRecordEntry*>{store_.EntryAt(2)});
  const std::vector<Heard> expected = {{ckEdit, 1, "Soave 1"},
                                       {ckEdit, 1, "Soave 2"},
                                       {ckInsert, 3, "Chianti"},
                                       {ckDelete, 2, "Gavi"}};
  EXPECT_EQ(heard_, expected);
}

TEST_F(ChangeLog, ACancelledEditKeepsWhatWasPosted) {
  TRecordEntry* barolo = store_.EntryAt(0);
  ASSERT_TRUE(log_.BeginEdit(store_, barolo));
  log_.CancelEdit(store_, barolo);  // unchanged since the save: the copy goes
  EXPECT_EQ(barolo->status, esUnmodified);
  EXPECT_EQ(barolo->savedCopy, nullptr);
  EXPECT_EQ(log_.PendingChanges(), 0);
  EXPECT_FALSE(log_.Changed(store_, barolo));

  Edit(0, "Barolo 1");
  ASSERT_TRUE(log_.BeginEdit(store_, barolo));
  log_.CancelEdit(store_, barolo);  // modified: the posted values stay
  EXPECT_EQ(Name(barolo), "Barolo 1");
  EXPECT_EQ(barolo->status, esModified);
  EXPECT_EQ(log_.PendingChanges(), 1);
  EXPECT_TRUE(log_.Changed(store_, barolo));

  log_.BeginInsert();
  log_.CancelInsert();
  EXPECT_EQ(log_.PendingChanges(), 1);
  EXPECT_EQ(heard_.size(), 1u);  // beginnings and cancels change no record
}

TEST_F(ChangeLog, ADeletedRecordCannotBeEdited) {
  TRecordEntry* gavi = store_.EntryAt(2);
  Delete(gavi);
  EXPECT_FALSE(log_.BeginEdit(store_, gavi));
  std::string reason;
  EXPECT_FALSE(log_.Delete(store_, gavi, reason));
  EXPECT_EQ(reason, "Record has been deleted");
  // The refused edit and the second delete add nothing, so only the first delete counts.
  EXPECT_EQ(log_.PendingChanges(), 1);
}

TEST_F(ChangeLog, TakesARecordBackAsIfItsChangesWereNeverMade) {
  TRecordEntry* soave = Edit(1, "Soave 1");
  Edit(1, "Soave 2");
  TRecordEntry* gavi = store_.EntryAt(2);
  Edit(2, "Gavi 1");
  Delete(gavi);
  TRecordEntry* chianti = Insert("Chianti");
  Edit(3, "Chianti 1");
  // Six pending changes: Soave's two edits, Gavi's edit and delete, and Chianti's insert and edit.
  EXPECT_EQ(log_.PendingChanges(), 6);
  heard_.clear();

  std::string reason;
  ASSERT_TRUE(log_.TakeBack(store_, soave, reason));
  // Taking Soave back removes both of its edits, so six become four.
  EXPECT_EQ(log_.PendingChanges(), 4);
  EXPECT_EQ(Name(soave), "Soave");
  EXPECT_EQ(soave->status, esUnmodified);
  ASSERT_TRUE(log_.TakeBack(store_, gavi, reason));  // its edit with it
  EXPECT_EQ(log_.PendingChanges(), 2);
  EXPECT_EQ(Name(gavi), "Gavi");
  EXPECT_TRUE(log_.DeletedRecords(store_).empty());
  // A record inserted since the save is taken back by purging it, which removes its insert and its
  // edit: two become zero.
  ASSERT_TRUE(log_.TakeBack(store_, chianti, reason));
  EXPECT_EQ(chianti->status, esPurged);
  EXPECT_EQ(log_.PendingChanges(), 0);
  const std::vector<Heard> expected = {
      {ckTakeBack, 1, "Soave"}, {ckRestore, 2, "Gavi"}, {ckTakeBack, 3, "-"}};
  EXPECT_EQ(heard_, expected);
  EXPECT_FALSE(log_.TakeBack(store_, chianti, reason));  // purged: nothing to take back
}

TEST_F(ChangeLog, ADiscardOrASaveSettlesEveryChange) {
  // The discard runs first and the save second. Each pass makes the same three changes on what the
  // pass before left: Barolo, the new Chianti, and Soave at position 1.
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "discard");
    Edit(0, "Barolo 1");
    TRecordEntry* chianti = Insert("Chianti");
    Delete(store_.EntryAt(1));
    heard_.clear();
    save ? log_.Accept(store_) : log_.Discard(store_);
    EXPECT_EQ(log_.PendingChanges(), 0);
    EXPECT_FALSE(log_.Changed(store_, store_.EntryAt(0)));
    EXPECT_EQ(Name(store_.EntryAt(0)), save ? "Barolo 1" : "Barolo");
    EXPECT_EQ(chianti->status, save ? esUnmodified : esPurged);
    EXPECT_EQ(store_.EntryAt(1)->status, save ? esPurged : esUnmodified);
    // A save or a discard is heard once, with no record: position -1 and an empty name.
    EXPECT_EQ(heard_, (std::vector<Heard>{{save ? ckSave : ckDiscard, -1, ""}}));
  }
}

}  // namespace
}  // namespace ruduv
