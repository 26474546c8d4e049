// Change tracking against a plain reference model: random edits, insertions,
// deletions, cancels, posts, duplicates, saves, MarkSaved, DiscardChanges,
// records taken back, deleted records restored and reopenings of a table file,
// on a TRuduvTable and on the model side by side.
// After every step the visible records, their update statuses, PendingChanges,
// the notifications and the database's list agree; after every save the file
// read back holds exactly the model's live records.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "base/errors.h"
#include "dataset/database.h"
#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "store/record_data.h"
#include "support/scratch_dir.h"
#include "support/store_test_util.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

// One record's values as both sides see them; the defaulted comparison covers all five fields,
// memo bytes included, so any difference fails Compare.
struct Card {
  int32_t id = 0;
  std::string vino;  // SmallStr of 12
  std::string note;  // String of 60
  int32_t n = 0;
  std::string memo;
  bool operator==(const Card&) const = default;
};

// The memo is printed by its length only, so a failure message stays short even for a memo of 400
// characters.
std::string Describe(const Card& c) {
  return "{" + std::to_string(c.id) + " '" + c.vino + "' '" + c.note + "' " + std::to_string(c.n) +
         " " + std::to_string(c.memo.size()) + "}";
}

// The order matches the rows the Driver builds (ID, VINO, NOTE, N, NOZIONI), and the widths 12 and
// 60 bound the texts RandomCard makes for VINO and NOTE.
std::vector<TFieldDef> CardFields() {
  return {{"ID", TDataType::AutoInc},
          {"VINO", TDataType::String, 12},
          {"NOTE", TDataType::String, 60},
          {"N", TDataType::Integer},
          {"NOZIONI", TDataType::Memo}};
}

// A card as the store holds it.
Card ReadCard(const TRuduvCursor& store, const uint8_t* data) {
  // Finds a field's bytes inside the record data through its descriptor's offset.
  const auto slot = [&](const char* name) { return data + store.DescriptorByName(name)->offset; };
  Card card;
  card.id = LoadSlot<int32_t>(slot("ID"));
  card.vino = reinterpret_cast<const char*>(slot("VINO"));
  // A null text reads as empty, so a note that was never set and an empty one compare equal.
  const char* note = LoadText(slot("NOTE"));
  card.note = note != nullptr ? note : "";
  card.n = LoadSlot<int32_t>(slot("N"));
  // An empty blob leaves the memo empty, matching a Card whose memo text is empty.
  const TBlobValue memo = LoadBlob(slot("NOZIONI"));
  if (!memo.Empty())
    card.memo.assign(reinterpret_cast<const char*>(memo.data), static_cast<size_t>(memo.length));
  return card;
}

// --- The reference model ----------------------------------------------------------------

struct Record {
  Card card;
  std::optional<Card> saved;  // the values of the last save, from the first edit after it
  TEntryStatus status = esUnmodified;
  int changes = 0;  // the changes of `pending` begun on this record
};

// Mirrors the table's bookkeeping by hand: each operation updates statuses, the view order, the
// count of changes and the expected notifications, so that the Driver can compare them with the
// table.
struct Model {
  enum Editing { kNone, kEdit, kInsert };

  std::vector<Record> store;  // store order
  std::vector<size_t> view;   // store positions, in view order
  // The highest ID given so far; the next insertion is numbered one above it.
  int32_t counter = 0;
  int pending = 0;
  int notifications = 0;
  // Set by every change begun; cleared only when pending falls to zero or the changes are settled.
  bool listed = false;  // on the database's list of changed datasets
  Editing editing = kNone;
  // The store position of the record in edit; meaningful only while editing is kEdit.
  size_t edited = 0;
  Card buffer;
  // Whether the buffer was written or copied; CheckBrowseMode posts when it is set and cancels
  // otherwise.
  bool modified = false;
  std::vector<Card> file;  // the table file's records

  // Deleted and purged records stay in the store so that positions hold, but they are left out of
  // the view and the file.
  static bool Live(const Record& r) { return r.status != esDeleted && r.status != esPurged; }

  // After loading cards 1 to 5, counter is 5, so the next insertion gets ID 6.
  void Load() {
    store.clear();
    counter = 0;
    for (const Card& card : file) {
      store.push_back({card, std::nullopt, esUnmodified});
      counter = std::max(counter, card.id);
    }
    editing = kNone;
    listed = false;
    Rebuild();
  }
  // The index order, "N;ID".
  bool Before(size_t a, size_t b) const {
    const Card& x = store[a].card;
    const Card& y = store[b].card;
    return x.n != y.n ? x.n < y.n : x.id < y.id;
  }
  // A full resort in index order, as the table does on a rebuild, MarkSaved, Discard or Load.
  void Rebuild() {
    view.clear();
    for (size_t i = 0; i < store.size(); ++i)
      if (Live(store[i])) view.push_back(i);
    std::sort(view.begin(), view.end(), [&](size_t a, size_t b) { return Before(a, b); });
  }
  // Only the step from zero to one pending change notifies; every change puts the dataset on the
  // list.
  void Begin() {
    if (++pending == 1) ++notifications;
    listed = true;
  }
  // Notifies unconditionally, so the callers return early when nothing is pending.
  void Settle() {
    for (Record& r : store) r.changes = 0;
    pending = 0;
    listed = false;
    ++notifications;
  }
  // A purged record never returns to the view, and its saved copy is released.
  void Drop(Record& r) {
    r.status = esPurged;
    r.saved.reset();
  }
  void BeginEdit(size_t position) {
    Record& r = store[view[position]];
    // The copy is taken only once, so it keeps the values from before the first edit since the
    // last settle.
    if (!r.saved) r.saved = r.card;
    // Beginning an edit counts as a change even when no field is written.
    ++r.changes;
    Begin();
    editing = kEdit;
    edited = view[position];
    buffer = r.card;
    modified = false;
  }
  void BeginInsert(const Card& values, bool copied) {
    Begin();
    editing = kInsert;
    buffer = values;
    // copied is true for DuplicateRecord, whose buffer already counts as modified.
    modified = copied;
  }
  void Post() {
    if (editing == kEdit) {
      Record& r = store[edited];
      r.card = buffer;
      if (r.status == esUnmodified) r.status = esModified;
    } else {
      // The ID always comes from the counter, overriding a duplicated card's ID or the default 0.
      buffer.id = ++counter;
      store.push_back({buffer, std::nullopt, esInserted, 1});
      // A new record goes to the end of the view, not to its sorted place, until the next Rebuild.
      view.push_back(store.size() - 1);
    }
    editing = kNone;
  }
  void Cancel() {
    if (editing == kEdit) {
      Record& r = store[edited];
      // The posted values of a modified record stay; an unmodified or
      // inserted one drops the copy its edit took.
      if (r.status != esModified && r.saved) r.card = *std::exchange(r.saved, std::nullopt);
      --r.changes;
    }
    editing = kNone;
    // For an insertion no record was made, so the change counted by BeginInsert is simply taken
    // back.
    TakeBack(1);
  }
  // A count of zero does nothing; reaching zero notifies once and leaves the database's list.
  void TakeBack(int count) {
    if (count <= 0) return;
    pending -= count;
    if (pending == 0) {
      ++notifications;
      listed = false;
    }
  }
  // A record taken back stands before the first record that sorts after it.
  void Place(size_t s) {
    // The view may be out of order because of records appended at its end, so the first record
    // that sorts after the restored one is used. For example, with view N values 1, 3, 3, a record
    // with N 2 lands at index 1.
    const auto at = std::find_if(view.begin(), view.end(), [&](size_t v) { return Before(s, v); });
    view.insert(at, s);
  }
  // RevertRecord in browse state, on the record at `position`.
  void Revert(size_t position) {
    const size_t s = view[position];
    Record& r = store[s];
    // A record with no changes counted since the last settle, and still unmodified, has nothing to
    // take back.
    if (r.changes == 0 && r.status != esModified && r.status != esInserted) return;
    view.erase(view.begin() + static_cast<ptrdiff_t>(position));
    if (r.status == esInserted) {
      Drop(r);
    } else {
      if (r.saved) r.card = *std::exchange(r.saved, std::nullopt);
      r.status = esUnmodified;
      Place(s);
    }
    // All changes begun on the record go back at once: two edits with pending 2 bring it to 0 and
    // notify.
    TakeBack(std::exchange(r.changes, 0));
  }
  // The store positions of DeletedRecords.
  std::vector<size_t> Deleted() const {
    std::vector<size_t> deleted;
    for (size_t i = 0; i < store.size(); ++i)
      if (store[i].status == esDeleted && store[i].changes > 0) deleted.push_back(i);
    return deleted;
  }
  void Restore(size_t s) {
    Record& r = store[s];
    if (r.saved) r.card = *std::exchange(r.saved, std::nullopt);
    r.status = esUnmodified;
    Place(s);
    TakeBack(std::exchange(r.changes, 0));
  }
  void CheckBrowseMode() {
    if (editing == kNone) return;
    if (modified)
      Post();
    else
      Cancel();
  }
  // An inserted record is purged at once, while a loaded one only becomes deleted and can be
  // restored.
  void Delete(size_t position) {
    Record& r = store[view[position]];
    if (r.status == esInserted)
      Drop(r);
    else
      r.status = esDeleted;
    view.erase(view.begin() + static_cast<ptrdiff_t>(position));
    ++r.changes;
    Begin();
  }
  void Save() {
    // An open edit or insertion is posted before writing.
    if (editing != kNone) Post();
    // Nothing is written without pending changes. Save leaves statuses and pending as they are;
    // only MarkSaved settles them.
    if (pending <= 0) return;
    file.clear();
    // The file gets the live records in store order, not in view order.
    for (const Record& r : store)
      if (Live(r)) file.push_back(r.card);
  }
  void MarkSaved() {
    if (pending <= 0) return;
    for (Record& r : store) {
      // Accepting the deletions purges them; every other live record becomes unmodified and
      // forgets its copy.
      if (r.status == esDeleted) {
        Drop(r);
      } else if (r.status != esPurged) {
        r.status = esUnmodified;
        r.saved.reset();
      }
    }
    Rebuild();
    Settle();
  }
  void Discard() {
    if (pending <= 0) return;
    // An edit in progress is cancelled first, which also takes back its change before Settle.
    if (editing != kNone) Cancel();
    for (Record& r : store) {
      if (r.status == esModified || r.status == esDeleted) {
        // A record deleted without an edit has no copy, and its card already holds the loaded
        // values.
        if (r.saved) r.card = *std::exchange(r.saved, std::nullopt);
        r.status = esUnmodified;
      } else if (r.status == esInserted) {
        Drop(r);
      }
    }
    Rebuild();
    Settle();
  }
};

// --- Driving both ---------------------------------------------------------------------

class Driver {
 public:
  // Seeds 1 to 10 vary the setup: the odd seeds get a password, seeds 3, 6 and 9 use slow mode,
  // and seeds 1, 5 and 9 keep backups.
  Driver(uint32_t seed, const ScratchDir& dir) : random_(seed), path_(dir / "vini.d") {
    password_ = seed % 2 ? "CORVASINE" : "";
    if (seed % 3 == 0) options_.Include(savSlowMode);
    if (seed % 4 == 1) options_.Include(savAutoBackup);
    database_.setDatabasePath(dir.path());
    // The first file: a few cards, numbered 1 to 5.
    std::vector<std::vector<Variant>> rows;
    // IDs equal the row numbers, so the file, the store and the model's counter agree from the
    // start.
    for (int i = 1; i <= 5; ++i) {
      const Card card = RandomCard(i);
      model_.file.push_back(card);
      rows.push_back({i, Variant(card.vino), Variant(card.note), card.n, Variant(card.memo)});
    }
    TRuduvCursor store;
    // The file is written through a store of its own, with the password, before the table opens
    // it.
    Load(TableStream(CardFields(), rows), store);
    store.password = password_;
    ReplaceFile(path_, Save(store));

    table_.setDatabase(&database_);
    table_.setTableName("vini.d");
    table_.setPassword(password_);
    table_.setSaveOptions(options_);
    table_.setIndexFieldNames("N;ID");
    // Every notification is counted, to be compared with the model's count.
    table_.OnNeedToSaveChange = [this](VEziviRavazez&) { ++notifications_; };
    table_.Open();
    model_.Load();
  }
  ~Driver() {
    if (!password_.empty()) Session().ForgetPassword(password_);
  }

  void Step(int step) {
    std::vector<std::string> ops;
    const bool editing = model_.editing != Model::kNone;
    const bool empty = model_.view.empty();
    if (!editing) {
      // Repeated names weight the draw: in browse mode with records, there are 16 entries, so an
      // edit comes 3 times in 16.
      if (!empty) ops.insert(ops.end(), {"edit", "edit", "edit", "delete", "delete", "revert"});
      ops.insert(ops.end(), {"insert", "insert", "marksaved", "rebuild", "restore"});
    } else {
      ops.insert(ops.end(),
                 {"write", "write", "post", "post", "post", "cancel", "cancel", "revert"});
    }
    ops.insert(ops.end(), {"duplicate", "save", "save", "discard", "reopen"});
    const std::string op = ops[Below(ops.size())];
    SCOPED_TRACE("step " + std::to_string(step) + ": " + op);
    if (op == "edit") {
      const size_t position = Below(model_.view.size());
      // RecNo is 1-based, and view positions are 0-based.
      table_.setRecNo(static_cast<int>(position) + 1);
      table_.Edit();
      model_.BeginEdit(position);
      // Every edit writes at least one field, so the model's buffer is marked as modified.
      Write();
    } else if (op == "insert") {
      // Append and Insert are chosen at random; the model treats both alike because posted records
      // always go to the end.
      Below(2) ? table_.Append() : table_.Insert();
      model_.BeginInsert(Card{}, false);
      Write();
    } else if (op == "write") {
      Write();
    } else if (op == "post") {
      table_.Post();
      model_.Post();
    } else if (op == "cancel") {
      table_.Cancel();
      model_.Cancel();
    } else if (op == "revert") {
      if (model_.editing == Model::kInsert) {
        // Reverting during an insertion throws the new record away, which the model mirrors as a
        // cancel.
        ASSERT_TRUE(table_.RevertRecord());
        model_.Cancel();
      } else {
        // An edit in progress is cancelled first, then its record taken back.
        if (model_.editing == Model::kEdit) model_.Cancel();
        // The record number is read after the table has dealt with any edit in progress, so it
        // names the record that gets reverted.
        const size_t position = static_cast<size_t>(table_.RecNo() - 1);
        table_.RevertRecord();
        model_.Revert(position);
      }
    } else if (op == "restore") {
      const std::vector<size_t> deleted = model_.Deleted();
      const std::vector<TRecordEntry*> listed = table_.DeletedRecords();
      // Both lists must name the same records in the same order before one of them is restored.
      ASSERT_EQ(listed.size(), deleted.size());
      for (size_t i = 0; i < deleted.size(); ++i)
        ASSERT_EQ(ReadCard(*table_.Store(), listed[i]->data).id, model_.store[deleted[i]].card.id);
      if (!deleted.empty()) {
        const size_t k = Below(deleted.size());
        ASSERT_TRUE(table_.RestoreDeletedRecord(listed[k]));
        model_.Restore(deleted[k]);
      }
    } else if (op == "delete") {
      const size_t position = Below(model_.view.size());
      table_.setRecNo(static_cast<int>(position) + 1);
      table_.Delete();
      model_.Delete(position);
    } else if (op == "duplicate") {
      // Both sides first post or cancel any pending edit, so the duplicate starts from browse
      // mode.
      table_.CheckBrowseMode();
      model_.CheckBrowseMode();
      if (model_.view.empty()) {
        EXPECT_THROW(table_.DuplicateRecord(), ERuduvError);
      } else {
        // The model follows the dataset's choice of current record.
        const Card source = model_.store[model_.view[static_cast<size_t>(table_.RecNo() - 1)]].card;
        table_.DuplicateRecord();
        model_.BeginInsert(source, true);
      }
    } else if (op == "save") {
      const std::vector<uint8_t> before = ReadWholeFile(path_);
      // A backup is checked only when the save writes; the backup must then hold the file's bytes
      // from before the save.
      const bool writes = model_.pending > 0;
      table_.SaveToDisk();
      model_.Save();
      CheckFile();
      if (options_.Contains(savAutoBackup) && writes) {
        EXPECT_EQ(ReadWholeFile(TRuduvTable::BackupPath(path_)), before);
      }
    } else if (op == "marksaved") {
      table_.MarkSaved();
      model_.MarkSaved();
    } else if (op == "discard") {
      table_.DiscardChanges();
      model_.Discard();
    } else if (op == "reopen") {
      table_.Close();
      table_.Open();
      // The reopened table reads back the file, and the model reloads its own copy of the file,
      // both sorted anew.
      model_.Load();
    } else if (op == "rebuild") {
      // Setting empty sort options makes the table rebuild its view in index order.
      table_.setSortOptions({});
      model_.Rebuild();
    }
    // Every step ends with a full comparison, whatever the operation.
    Compare();
  }

 private:
  // Callers pass n of at least 1; view positions are drawn only when the view is not empty.
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  std::string Text(size_t longest) {
    static const char kLetters[] = "abcdefgh \xE8 ";
    // The length is drawn from 0 to longest inclusive, so empty texts occur.
    std::string text(Below(longest + 1), ' ');
    for (char& c : text) c = kLetters[Below(sizeof kLetters - 1)];
    return text;
  }
  Card RandomCard(int32_t id) {
    // N takes values 0 to 5, so ties are frequent and the ID decides the order; one memo in four
    // is up to 400 characters long, and the rest are empty.
    return Card{id, Text(12), Text(60), static_cast<int32_t>(Below(6)), Text(Below(4) ? 0 : 400)};
  }

  // Writes one to three fields of the record being edited or inserted.
  void Write() {
    const Card values = RandomCard(0);
    // One to three writes may hit the same field twice, and the last value wins on both sides.
    for (size_t count = 1 + Below(3); count > 0; --count) {
      switch (Below(4)) {
        case 0:
          table_.FieldByName("VINO").setAsString(values.vino);
          model_.buffer.vino = values.vino;
          break;
        case 1:
          table_.FieldByName("NOTE").setAsString(values.note);
          model_.buffer.note = values.note;
          break;
        case 2:
          table_.FieldByName("N").setAsInteger(values.n);
          model_.buffer.n = values.n;
          break;
        case 3:
          table_.FieldByName("NOZIONI").setAsString(values.memo);
          model_.buffer.memo = values.memo;
          break;
      }
    }
    // Marked as modified even when a written value equals the old one, as the dataset does.
    model_.modified = true;
  }

  void Compare() {
    // Counts come before rows, so the first failure points at the bookkeeping rather than at the
    // rows.
    ASSERT_EQ(table_.PendingChanges(), model_.pending);
    ASSERT_EQ(notifications_, model_.notifications);
    ASSERT_EQ(database_.ChangedDatasets().size(), model_.listed ? 1u : 0u);
    const std::vector<TRecordEntry*>& visible = table_.VisibleList();
    ASSERT_EQ(visible.size(), model_.view.size());
    for (size_t i = 0; i < visible.size(); ++i) {
      const Record& r = model_.store[model_.view[i]];
      ASSERT_EQ(visible[i]->status, r.status) << "row " << i;
      const Card card = ReadCard(*table_.Store(), visible[i]->data);
      ASSERT_EQ(card, r.card) << "row " << i << ": " << Describe(card) << " not "
                              << Describe(r.card);
    }
    const TDataSetState state = model_.editing == Model::kEdit     ? dsEdit
                                : model_.editing == Model::kInsert ? dsInsert
                                                                   : dsBrowse;
    ASSERT_EQ(table_.State(), state);
    if (state == dsBrowse) {
      if (visible.empty()) return;
      const Record& r = model_.store[model_.view[static_cast<size_t>(table_.RecNo() - 1)]];
      // The entry statuses and the update statuses share values, so the cast compares them
      // directly.
      EXPECT_EQ(table_.UpdateStatus(), static_cast<TUpdateStatus>(r.status));
      return;
    }
    // The record being edited shows the model's buffer.
    const Card& b = model_.buffer;
    EXPECT_EQ(table_.FieldByName("ID").AsInteger(), b.id);
    EXPECT_EQ(table_.FieldByName("VINO").AsString(), b.vino);
    EXPECT_EQ(table_.FieldByName("NOTE").AsString(), b.note);
    EXPECT_EQ(table_.FieldByName("N").AsInteger(), b.n);
    EXPECT_EQ(table_.FieldByName("NOZIONI").AsString(), b.memo);
  }

  // The file is read back with the test's password and compared record by record with the model's
  // file, in store order.
  void CheckFile() {
    TRuduvCursor store;
    const LoadResult result = Load(ReadWholeFile(path_), store, {password_});
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(static_cast<size_t>(store.RecordCount()), model_.file.size());
    for (int i = 0; i < store.RecordCount(); ++i)
      ASSERT_EQ(ReadCard(store, store.EntryAt(i)->data), model_.file[static_cast<size_t>(i)])
          << "record " << i;
  }

  // Seeded per test, so every failing seed replays the same operations.
  std::mt19937 random_;
  std::string path_;
  std::string password_;
  TRuduvSaveOptions options_;
  TRuduvDatabase database_{"Database1"};
  TRuduvTable table_{"Table1"};
  Model model_;
  int notifications_ = 0;
};

class ChangeModelTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  ScopedLocale locale_{"it_IT"};
  ScriptedDialogs dialogs_;
  ScratchDir dir_;
};

TEST_P(ChangeModelTest, TheTableFollowsTheModel) {
  Driver driver(GetParam(), dir_);
  // An ASSERT inside Step returns only from Step, so the loop checks for failures itself and stops
  // at the first one.
  for (int step = 1; step <= 1000 && !HasFatalFailure(); ++step) {
    driver.Step(step);
    if (HasFailure()) break;
  }
}

// Ten seeds of 1,000 operations: 10,000 in all, in every save mode.
INSTANTIATE_TEST_SUITE_P(Seeds, ChangeModelTest, ::testing::Range(uint32_t{1}, uint32_t{11}));

}  // namespace
}  // namespace ruduv::testing
