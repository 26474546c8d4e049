/*
 * Checks the in-memory record store (TRuduvCursor): entries, whether loaded from a table or added
 * by posts, move between statuses through PrepareEdit, StoreRecord, MarkDeleted, RestoreRecord,
 * RevertAll and AcceptAll. A saved copy holds the values of the last save until the change is
 * accepted or taken back. The fixture loads a one-record table, and Post and Reach drive that
 * entry, or a freshly inserted one, into a named state before each check. Further tests cover the
 * ownership and numbering of entries, the destroy hook, deep copies of record values, field lookup
 * and layout, key checks, AutoInc counting and sorting.
 */
#include "store/record_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "base/messages.h"
#include "store/record_data.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::Buffer;
using testing::Values;

// A table of one loaded record whose V and T are "saved".
std::vector<uint8_t> OneSavedRecord() {
  // Each record opens with one length byte per field: 5 for V's text and 4 for T's length word.
  // Then come V's five bytes, T's int32 length 5 and T's text.
  std::vector<uint8_t> body = {5, 4};
  testing::PutText(body, "saved");
  testing::PutInt32(body, 5);
  testing::PutText(body, "saved");
  return testing::PlainStream({"XXX.V A", "XXX.T s40"}, 1, body);
}

// Each test starts from a store holding the one saved record, and loaded_ points at its entry.
class RecordStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // StatusTransitions calls SetUp again after ClearStore(true), so loading must also work on a
    // store emptied of its fields as well as its records.
    const auto result = testing::Load(OneSavedRecord(), store_);
    ASSERT_TRUE(result.ok) << result.error;
    loaded_ = store_.EntryAt(0);
  }

  // Posts V (and T) = `text` as the dataset does: PrepareEdit, then StoreRecord.
  bool Post(TRecordEntry* entry, const std::string& text, std::string& reason) {
    Buffer buffer(store_);
    // Both V and T are set, so that a revert or a restore can be checked on either field.
    buffer.values().Text("V", text).Text("T", text);
    // A null entry makes StoreRecord add a new record, so PrepareEdit is only asked for an
    // existing one. Its refusal is ignored, so the test sees StoreRecord's own answer and reason.
    if (entry != nullptr && !store_.PrepareEdit(entry)) {
      // The dataset would abort the edit; the store refuses the post anyway.
    }
    return store_.StoreRecord(buffer.data(), entry, reason);
  }

  // Returns the entry in the named state. The first four states work on loaded_, while any other
  // name ("inserted", "purged") adds a new record with V = "inserted" and no T. For "purged" that
  // new record is then deleted, and since it was never saved it loses its values.
  TRecordEntry* Reach(const std::string& state) {
    std::string reason;
    if (state == "unmodified") return loaded_;
    if (state == "modified") {
      EXPECT_TRUE(Post(loaded_, "edited", reason));
      return loaded_;
    }
    // Gives a deleted record whose saved copy still holds the loaded values, which a revert must
    // bring back.
    if (state == "edited+deleted") {
      EXPECT_TRUE(Post(loaded_, "edited", reason));
      EXPECT_TRUE(store_.MarkDeleted(loaded_, reason));
      return loaded_;
    }
    if (state == "deleted") {
      EXPECT_TRUE(store_.MarkDeleted(loaded_, reason));
      return loaded_;
    }
    TRecordEntry* inserted = nullptr;
    Buffer buffer(store_);
    buffer.values().Text("V", "inserted");
    // A null entry is the insert path; the fifth argument receives the new entry.
    EXPECT_TRUE(store_.StoreRecord(buffer.data(), nullptr, reason, &inserted));
    if (state == "purged") {
      EXPECT_TRUE(store_.MarkDeleted(inserted, reason));
    }
    return inserted;
  }

  std::string V(const TRecordEntry* entry) {
    return entry->data == nullptr ? "<none>" : Values(store_, entry->data).Text("V");
  }

  TRuduvCursor store_;
  // Entry 0 of the loaded table. OwnsEntry keeps accepting it through deletions until the store is
  // cleared.
  TRecordEntry* loaded_ = nullptr;
};

// Each row starts from a fresh store, reaches its from-state, applies one event, then checks the
// status, the V value and, for refused posts and deletes, the reason. For example, posting to a
// deleted record fails with kRecordDeleted and leaves both status and value as they were.
TEST_F(RecordStore, StatusTransitions) {
  struct Case {
    const char* from;
    const char* event;
    TEntryStatus to;
    const char* value;
    const char* reason;  // of a refused post or delete
  };
  const Case cases[] = {
      {"unmodified", "post", esModified, "posted", ""},
      {"modified", "post", esModified, "posted", ""},
      {"inserted", "post", esInserted, "posted", ""},
      {"deleted", "post", esDeleted, "saved", msg::kRecordDeleted},
      {"purged", "post", esPurged, "<none>", msg::kRecordDeleted},
      {"unmodified", "delete", esDeleted, "saved", ""},
      {"modified", "delete", esDeleted, "edited", ""},
      {"inserted", "delete", esPurged, "<none>", ""},
      {"deleted", "delete", esDeleted, "saved", msg::kRecordDeleted},
      {"purged", "delete", esPurged, "<none>", msg::kRecordDeleted},
      {"unmodified", "revert", esUnmodified, "saved", ""},
      {"modified", "revert", esUnmodified, "saved", ""},
      {"inserted", "revert", esPurged, "<none>", ""},
      {"deleted", "revert", esUnmodified, "saved", ""},
      {"edited+deleted", "revert", esUnmodified, "saved", ""},
      {"purged", "revert", esPurged, "<none>", ""},
      {"unmodified", "accept", esUnmodified, "saved", ""},
      {"modified", "accept", esUnmodified, "edited", ""},
      {"inserted", "accept", esUnmodified, "inserted", ""},
      {"deleted", "accept", esPurged, "<none>", ""},
      {"edited+deleted", "accept", esPurged, "<none>", ""},
      {"purged", "accept", esPurged, "<none>", ""},
      {"unmodified", "restore", esUnmodified, "saved", ""},
      {"modified", "restore", esUnmodified, "saved", ""},
      {"deleted", "restore", esUnmodified, "saved", ""},
      // An inserted record was never saved: cancelling an edit of it keeps it
      // inserted, so that discarding the changes still removes it.
      {"inserted", "restore", esInserted, "inserted", ""},
      {"purged", "restore", esPurged, "<none>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.event);
    // ClearStore(true) drops the fields as well as the records, so SetUp reloads the table from
    // scratch for each row.
    store_.ClearStore(true);
    SetUp();
    TRecordEntry* entry = Reach(c.from);
    // The restore row needs a saved copy that differs from the data. The first post goes through
    // PrepareEdit and copies V = "inserted"; the second StoreRecord sets "changed" without a new
    // copy, and RestoreRecord must bring back "inserted".
    if (std::string(c.from) == "inserted" && std::string(c.event) == "restore") {
      std::string reason;
      ASSERT_TRUE(Post(entry, "inserted", reason));  // an edit that makes a saved copy
      Buffer buffer(store_);
      buffer.values().Text("V", "changed");
      ASSERT_TRUE(store_.StoreRecord(buffer.data(), entry, reason));
    }
    std::string reason;
    const std::string event = c.event;
    // Revert, accept and restore report nothing, so for their rows ok stays true and the reason
    // stays empty.
    bool ok = true;
    if (event == "post") ok = Post(entry, "posted", reason);
    if (event == "delete") ok = store_.MarkDeleted(entry, reason);
    if (event == "revert") store_.RevertAll();
    if (event == "accept") store_.AcceptAll();
    if (event == "restore") store_.RestoreRecord(entry);
    // A row with an empty reason expects success; any other reason expects the call to fail and
    // report exactly that text.
    EXPECT_EQ(ok, *c.reason == '\0');
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(entry->status, c.to);
    EXPECT_EQ(V(entry), c.value);
    // Ending the changes in either direction must drop the saved copy.
    if (event == "accept" || event == "revert" || event == "restore") {
      EXPECT_EQ(entry->savedCopy, nullptr);
    }
    EXPECT_TRUE(store_.OwnsEntry(entry));  // entries stay until the store is cleared
  }
}

// Only the first PrepareEdit makes the copy: after posts of "first" and "second", T in the copy
// still reads "saved". RevertAll restores both V and T. After AcceptAll, the accepted "kept"
// becomes what a later revert returns to.
TEST_F(RecordStore, TheSavedCopyHoldsTheValuesOfTheLastSave) {
  std::string reason;
  ASSERT_TRUE(Post(loaded_, "first", reason));
  ASSERT_TRUE(Post(loaded_, "second", reason));
  EXPECT_EQ(Values(store_, loaded_->savedCopy).Text("T"), "saved");
  store_.RevertAll();
  EXPECT_EQ(V(loaded_), "saved");
  EXPECT_EQ(Values(store_, loaded_->data).Text("T"), "saved");

  ASSERT_TRUE(Post(loaded_, "kept", reason));
  store_.AcceptAll();
  ASSERT_TRUE(Post(loaded_, "later", reason));
  store_.RevertAll();
  EXPECT_EQ(V(loaded_), "kept");
}

// StoreRecord and MarkDeleted refuse an entry that is valid in another store, reporting
// kRecordNotFound.
TEST_F(RecordStore, ForeignAndStaleEntriesAreNotFound) {
  TRuduvCursor other;
  ASSERT_TRUE(testing::Load(OneSavedRecord(), other).ok);
  std::string reason;
  Buffer buffer(store_);
  EXPECT_FALSE(store_.StoreRecord(buffer.data(), other.EntryAt(0), reason));
  EXPECT_EQ(reason, msg::kRecordNotFound);
  reason.clear();
  EXPECT_FALSE(store_.MarkDeleted(other.EntryAt(0), reason));
  EXPECT_EQ(reason, msg::kRecordNotFound);

  // A pointer inside an entry is not an entry; nothing is read through it.
  auto* inside = reinterpret_cast<TRecordEntry*>(reinterpret_cast<uint8_t*>(loaded_) + 8);
  // OwnsEntry matches only the start of an entry, so a pointer 8 bytes into one is refused, and so
  // is null.
  EXPECT_FALSE(store_.OwnsEntry(inside));
  EXPECT_FALSE(store_.OwnsEntry(nullptr));
  TRecordEntry* inserted = testing::Insert(store_, "V", "x");
  EXPECT_TRUE(store_.OwnsEntry(inserted));
  // ClearStore(false) drops every entry, loaded or inserted, so pointers kept from before no
  // longer count as the store's.
  store_.ClearStore(false);
  EXPECT_FALSE(store_.OwnsEntry(loaded_));
  EXPECT_FALSE(store_.OwnsEntry(inserted));
}

// Neither refusal makes a saved copy. Reach("deleted") deletes loaded_, and its savedCopy stays
// null.
TEST_F(RecordStore, PrepareEditRefusesDeletedAndPurgedRecords) {
  EXPECT_FALSE(store_.PrepareEdit(nullptr));
  EXPECT_FALSE(store_.PrepareEdit(Reach("purged")));
  EXPECT_FALSE(store_.PrepareEdit(Reach("deleted")));
  EXPECT_EQ(loaded_->savedCopy, nullptr);
}

// Entry numbers: one of its own for each entry, in the order the entries
// were made, across the pool's chunks, kept through a sort and a deletion;
// none for a pointer that is no entry of the store.
TEST(RecordStoreEntries, EveryEntryKeepsANumberOfItsOwn) {
  // A second store with the same field, whose entries look alike but belong elsewhere.
  TRuduvCursor store, other;
  testing::MakeFields(store, {"XXX.V A"});
  testing::MakeFields(other, {"XXX.V A"});
  std::vector<TRecordEntry*> made;
  // The values 1299 down to 1000 all have four digits, so their text order is the reverse of their
  // insertion order.
  for (int k = 0; k < 300; ++k)
    made.push_back(testing::Insert(store, "V", std::to_string(1299 - k)));
  std::string reason;
  // made[7] was inserted and never saved, so deleting it purges it; it still keeps its number.
  ASSERT_TRUE(store.MarkDeleted(made[7], reason));
  store.SortStore("V", false);
  // The sort puts the purged entry first and the rest in ascending text order, so "1000", the last
  // one made, lands at position 1.
  ASSERT_EQ(store.EntryAt(1), made.back());  // after the purged one, the sort reversed them
  // Numbers are the creation indexes 0 to 299, however the entries are now ordered.
  for (size_t k = 0; k < made.size(); ++k) EXPECT_EQ(store.EntryNumber(made[k]), k);
  EXPECT_EQ(store.EntryNumber(testing::Insert(other, "V", "x")), TRuduvCursor::kNoEntry);
  // made[5]->data points at record values, not at an entry, so like a foreign entry or null it
  // gets kNoEntry.
  const auto* inside = reinterpret_cast<const TRecordEntry*>(made[5]->data);
  EXPECT_EQ(store.EntryNumber(inside), TRuduvCursor::kNoEntry);
  EXPECT_EQ(store.EntryNumber(nullptr), TRuduvCursor::kNoEntry);
}

TEST_F(RecordStore, ValuesAreDroppedInOrderBeforeTheDestroyHook) {
  std::vector<std::string> calls;
  TRecordEntry* watched = nullptr;
  // The hook receives RecordData by reference. When a record is purged, the hook runs once, after
  // status, data and saved copy have already been cleared, and RecordData reads null afterwards.
  store_.OnDestroyRecordData = [&](void*& recordData) {
    calls.push_back(recordData == nullptr ? "null" : static_cast<const char*>(recordData));
    if (watched != nullptr) {
      EXPECT_EQ(watched->status, esPurged);
      EXPECT_EQ(watched->data, nullptr);
      EXPECT_EQ(watched->savedCopy, nullptr);
    }
  };
  // The hook reads RecordData as C text, so each tagged entry points at one of these local arrays.
  char first[] = "first", second[] = "second", third[] = "third";
  watched = Reach("inserted");
  watched->RecordData = first;
  std::string reason;
  // The saved copy from this post must be dropped by the purge too, which the hook checks as
  // savedCopy == nullptr.
  ASSERT_TRUE(Post(watched, "edited", reason));  // gives it a saved copy
  ASSERT_TRUE(store_.MarkDeleted(watched, reason));
  EXPECT_EQ(watched->RecordData, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

  watched = nullptr;
  loaded_->RecordData = second;
  testing::Insert(store_, "V", "x")->RecordData = third;
  calls.clear();
  store_.ClearStore(false);  // last entry first, purged ones included
  // Entries go in reverse creation order: the inserted "x", then the purged watched entry whose
  // RecordData is already null, then loaded_. The hook runs even for the null one.
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "null", "second"}));
  EXPECT_EQ(store_.RecordCount(), 0);
  // ClearStore(false) keeps the two fields of the loaded table; ClearStore(true) also empties the
  // field list, the record size and the description section.
  EXPECT_EQ(store_.FieldCount(), 2);
  store_.ClearStore(true);
  EXPECT_EQ(store_.FieldCount(), 0);
  EXPECT_EQ(store_.RecordSize(), 0);
  EXPECT_TRUE(store_.descriptionSection.empty());
}

// CopyRecordData gives the destination its own copies of texts and memos, so T's pointer differs
// from the source's. After FreeRecordData nulls the source's pointer, the copy still reads
// "Barolo". A blob with no data but length 99 comes out with null data and length 0.
TEST(RecordStoreData, CopiesAreDeepAndEmptyBlobsStayEmpty) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.T s40", "XXX.M m", "XXX.O o", "XXX.N i"});
  Buffer source(store), destination(store);
  source.values().Text("T", "Barolo").Text("M", "note").Int("N", 7);
  // A blob slot with null data and a nonzero length, which the copy must not carry over.
  StoreBlob(source.data() + store.DescriptorByName("O")->offset, TBlobValue{nullptr, 99});
  // The destination starts with values of its own, which the copy replaces.
  destination.values().Text("T", "old").Text("O", "old");

  store.CopyRecordData(source.data(), destination.data());
  const Values copy = destination.values();
  EXPECT_EQ(copy.Text("T"), "Barolo");
  EXPECT_EQ(copy.Text("M"), "note");
  EXPECT_EQ(copy.Int("N"), 7);
  const int t = store.DescriptorByName("T")->offset;
  EXPECT_NE(LoadText(destination.data() + t), LoadText(source.data() + t));
  const TBlobValue blob = LoadBlob(destination.data() + store.DescriptorByName("O")->offset);
  EXPECT_EQ(blob.data, nullptr);
  EXPECT_EQ(blob.length, 0);

  store.FreeRecordData(source.data());
  EXPECT_EQ(LoadText(source.data() + t), nullptr);
  EXPECT_EQ(copy.Text("T"), "Barolo");  // the copy owns its own text
}

// Records added by posts keep copies of their own, in the store's chunks:
// texts and memos, one larger than a chunk among them, and no value of theirs
// is freed as a heap value when they are edited, taken back or deleted
// (which the sanitizer build would report), or when the store is cleared.
TEST(RecordStoreData, AddedRecordsOwnTheirValuesThroughEditsAndDeletions) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.T s40", "XXX.M m"});
  // A memo of 3 << 20 bytes, 3 MiB of 'n'.
  const std::string longMemo(3 << 20, 'n');
  std::vector<TRecordEntry*> added;
  for (const std::string& memo : {std::string("note"), longMemo, std::string("last")}) {
    Buffer buffer(store);
    buffer.values().Text("T", "Barolo").Text("M", memo);
    std::string reason;
    TRecordEntry* entry = nullptr;
    // A null entry adds a record. Its values must live in the store, since the buffer is gone
    // before the reads below.
    ASSERT_TRUE(store.StoreRecord(buffer.data(), nullptr, reason, &entry)) << reason;
    added.push_back(entry);
  }  // each buffer frees its own values here
  EXPECT_EQ(Values(store, added[0]->data).Text("M"), "note");
  EXPECT_EQ(Values(store, added[1]->data).Text("M"), longMemo);
  EXPECT_EQ(Values(store, added[2]->data).Text("T"), "Barolo");

  std::string reason;
  Buffer edit(store);
  // The edit buffer sets only T. After RestoreRecord, M reads "note" again from the saved copy
  // made by PrepareEdit.
  edit.values().Text("T", "Gavi");
  ASSERT_TRUE(store.PrepareEdit(added[0]));
  ASSERT_TRUE(store.StoreRecord(edit.data(), added[0], reason)) << reason;
  EXPECT_EQ(Values(store, added[0]->data).Text("T"), "Gavi");
  store.RestoreRecord(added[0]);
  EXPECT_EQ(Values(store, added[0]->data).Text("M"), "note");
  // added[1], holding the large memo, was never saved, so deleting it purges it and drops its
  // values; its neighbour must stay intact.
  ASSERT_TRUE(store.MarkDeleted(added[1], reason)) << reason;
  EXPECT_EQ(Values(store, added[2]->data).Text("M"), "last");
}

// DescriptorByName ignores case and returns the first of two fields sharing a name. A prefix such
// as "VIN" matches nothing, and FieldAt is null outside 0 to 5.
TEST(RecordStoreFields, LookupByNameAndNameLists) {
  testing::ScopedLocale locale("it_IT");
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.VINO s50", "XXX.NOZIONI m", "XXX.FOTO g", "XXX.ANNO i",
                              "XXX.VINO 3", "XXX.PERCH\xC9 3"});
  EXPECT_EQ(store.DescriptorByName("Vino"), store.FieldAt(0));  // the first match
  EXPECT_EQ(store.DescriptorByName("perch\xE9"), store.FieldAt(5));
  EXPECT_EQ(store.DescriptorByName("VIN"), nullptr);
  EXPECT_EQ(store.FieldAt(-1), nullptr);
  EXPECT_EQ(store.FieldAt(6), nullptr);

  // DescriptorList splits on ';', trims spaces, ignores case and keeps the given order. Only ANNO
  // and VINO come back: the memo NOZIONI, the graphic FOTO and the unknown "nothing" are left out,
  // and "vino" yields the first VINO.
  const std::vector<TRuduvField*> list = store.DescriptorList(" anno ;Nozioni;Foto;nothing;vino");
  EXPECT_EQ(list, (std::vector<TRuduvField*>{store.FieldAt(3), store.FieldAt(0)}));
  EXPECT_TRUE(store.DescriptorList("").empty());
}

// Fields take consecutive slots from offset 0: a SmallStr of 35 in a slot of 36, then a String, a
// Blob and a 2-byte SmallInt. The record size is the sum of the four slots.
TEST(RecordStoreFields, SlotsFollowEachOtherWithoutGaps) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.A Z", "XXX.B s36", "XXX.C o", "XXX.D l"});
  EXPECT_EQ(store.FieldAt(0)->slotSize, 36);  // a SmallStr of 35 keeps its text in place
  EXPECT_EQ(store.FieldAt(1)->offset, 36);
  EXPECT_EQ(store.FieldAt(1)->slotSize, kStringSlotSize);
  EXPECT_EQ(store.FieldAt(2)->offset, 36 + kStringSlotSize);
  EXPECT_EQ(store.FieldAt(3)->offset, 36 + kStringSlotSize + kBlobSlotSize);
  EXPECT_EQ(store.RecordSize(), 36 + kStringSlotSize + kBlobSlotSize + 2);
}

// HasKeyViolation compares the buffer with live records on the named fields, or on all fields when
// the list is empty, skipping the entry given as second argument. Inserted records hold N = 0, so
// "Barolo" with N = 5 clashes on V only.
TEST(RecordStoreKeys, KeyViolationAmongLiveRecords) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.V A", "XXX.N i"});
  TRecordEntry* barolo = testing::Insert(store, "V", "Barolo");
  TRecordEntry* soave = testing::Insert(store, "V", "Soave");
  Buffer buffer(store);
  buffer.values().Text("V", "Barolo").Int("N", 5);

  EXPECT_TRUE(store.HasKeyViolation(buffer.data(), nullptr, "V"));
  EXPECT_FALSE(store.HasKeyViolation(buffer.data(), barolo, "V"));
  EXPECT_FALSE(store.HasKeyViolation(buffer.data(), nullptr, ""));  // all fields: N differs
  EXPECT_FALSE(store.HasKeyViolation(buffer.data(), nullptr, "V;N"));
  buffer.values().Text("V", "BAROLO");
  // Field names in the list ignore case while the values must match exactly, so "BAROLO" finds no
  // clash.
  EXPECT_FALSE(store.HasKeyViolation(buffer.data(), nullptr, "v"));  // case counts
  buffer.values().Text("V", "Soave").Int("N", 0);
  EXPECT_TRUE(store.HasKeyViolation(buffer.data(), nullptr, ""));
  std::string reason;
  // A deleted record no longer counts, so "Soave" may be used again.
  ASSERT_TRUE(store.MarkDeleted(soave, reason));
  EXPECT_FALSE(store.HasKeyViolation(buffer.data(), nullptr, "V"));
}

// Builds a table with an AutoInc field K and a SmallStr V whose records hold
// the given K values in that order.
std::vector<uint8_t> AutoIncTable(const std::vector<int32_t>& keys) {
  // Each record holds a length byte for K (4 for a key, 0 for a null one) and 1 for V, then the
  // key if any, then one letter picked by the body's current size.
  std::vector<uint8_t> body;
  for (int32_t key : keys) {
    body.push_back(key != 0 ? 4 : 0);
    body.push_back(1);
    if (key != 0) testing::PutInt32(body, key);
    body.push_back(static_cast<uint8_t>('a' + body.size() % 26));
  }
  return testing::PlainStream({"XXX.K a", "XXX.V 5"}, static_cast<int32_t>(keys.size()), body);
}

// A full load sorts the entries by the AutoInc field and sets the counter to the largest key, 12.
// Each insert then takes the next value whatever the buffer holds, and deletions never give
// numbers back. RevertAll purges the inserted second but leaves the counter at 14.
TEST(RecordStoreAutoInc, LoadSortsByTheFieldAndNewRecordsCountOn) {
  TRuduvCursor store;
  ASSERT_TRUE(testing::Load(AutoIncTable({7, 3, 12, 5}), store).ok);
  std::vector<int64_t> order;
  for (TRecordEntry* entry : store.Entries()) order.push_back(Values(store, entry->data).Int("K"));
  EXPECT_EQ(order, (std::vector<int64_t>{3, 5, 7, 12}));
  EXPECT_EQ(store.AutoIncCounter(), 12);

  Buffer buffer(store);
  buffer.values().Int("K", 1000).Text("V", "new");
  std::string reason;
  TRecordEntry* first = nullptr;
  ASSERT_TRUE(store.StoreRecord(buffer.data(), nullptr, reason, &first));
  EXPECT_EQ(Values(store, first->data).Int("K"), 13);  // whatever the buffer held
  ASSERT_TRUE(store.MarkDeleted(first, reason));
  TRecordEntry* second = nullptr;
  ASSERT_TRUE(store.StoreRecord(buffer.data(), nullptr, reason, &second));
  EXPECT_EQ(Values(store, second->data).Int("K"), 14);  // the counter never goes back
  ASSERT_TRUE(store.StoreRecord(buffer.data(), second, reason));
  EXPECT_EQ(Values(store, second->data).Int("K"), 1000);  // an edit keeps what it posts
  store.RevertAll();
  EXPECT_EQ(store.AutoIncCounter(), 14);

  // An empty table starts the counter at 0, so the first insert gets 1.
  TRuduvCursor empty;
  ASSERT_TRUE(testing::Load(AutoIncTable({}), empty).ok);
  EXPECT_EQ(empty.AutoIncCounter(), 0);
  ASSERT_TRUE(empty.StoreRecord(buffer.data(), nullptr, reason, &first));
  EXPECT_EQ(Values(empty, first->data).Int("K"), 1);
}

// Purged entries sort first. With true, the names compare without case ("amarone", "Barolo",
// "Chianti"); with false, "Barolo" comes ahead of the lower-case "amarone". The field name "v"
// still finds V.
TEST(RecordStoreSort, SortStoreOrdersByTheNamesAndToleratesPurgedEntries) {
  testing::ScopedLocale locale("it_IT");
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.V A"});
  for (const char* text : {"soave", "Barolo", "amarone", "Chianti"})
    testing::Insert(store, "V", text);
  std::string reason;
  // EntryAt(0) is "soave", added by Insert and never saved, so it is purged and keeps no data.
  ASSERT_TRUE(store.MarkDeleted(store.EntryAt(0), reason));  // inserted: purged
  store.SortStore("v", true);
  std::vector<std::string> order;
  for (TRecordEntry* entry : store.Entries())
    order.push_back(entry->data == nullptr ? "<purged>" : Values(store, entry->data).Text("V"));
  EXPECT_EQ(order, (std::vector<std::string>{"<purged>", "amarone", "Barolo", "Chianti"}));
  store.SortStore("V", false);
  EXPECT_EQ(Values(store, store.EntryAt(1)->data).Text("V"), "Barolo");
}

}  // namespace
}  // namespace ruduv
