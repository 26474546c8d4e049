/*
 * Brings a journal back onto an opened table in two stages. ReadChangeJournal decodes every entry
 * first, requiring one leading fields entry equal to the table's, and keeps the record-changing
 * entries plus a trailing edit in progress. ReplayJournal applies them in order through the
 * table's ApplyChange, with RecordFinder turning each entry's record name into a store entry and
 * claiming each file record at most once. An entry that finds no record, or whose change throws,
 * is reported by label and the replay goes on. SetJournalAside renames a journal by its
 * modification time.
 */
#include "dataset/journal_replay.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "format/file_io.h"
#include "format/file_system.h"
#include "store/record_bytes.h"
#include "store/record_data.h"

namespace ruduv {
namespace {

using TFault = EJournalError::TFault;

// A record data block of the store, released with its values.
class RecordBlock {
 public:
  // Each block comes from the store and goes back through DeleteRecordData, so a block must not
  // outlive its store.
  explicit RecordBlock(const TRuduvCursor& store) : store_(store), data_(store.NewRecordData()) {}
  ~RecordBlock() { store_.DeleteRecordData(data_); }
  RecordBlock(const RecordBlock&) = delete;
  RecordBlock& operator=(const RecordBlock&) = delete;
  uint8_t* data() const { return data_; }

  // Takes a record image that ReadJournalEntry checked.
  void Read(const std::vector<uint8_t>& image) {
    const uint8_t* at = image.data();
    ReadRecordBytes(at, image.data() + image.size(), store_, data_);
  }

 private:
  const TRuduvCursor& store_;
  uint8_t* data_;
};

std::vector<uint8_t> FileValuesOf(const TRecordEntry& entry, const TRuduvCursor& store) {
  std::vector<uint8_t> bytes;
  // The saved copy, when there is one, stands for the file's values ahead of the current data; no
  // data at all gives empty bytes.
  const uint8_t* saved = entry.savedCopy != nullptr ? entry.savedCopy : entry.data;
  if (saved != nullptr) PutRecordBytes(bytes, saved, store);
  return bytes;
}

size_t HashOf(const std::vector<uint8_t>& bytes) {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Finds the table's records that journal entries name.
class RecordFinder {
 public:
  // fileRecords_ is fixed here, so records that replayed insertions append later are never taken
  // as records of the file.
  explicit RecordFinder(VEziviRavazez& table)
      : store_(*table.Store()), fileRecords_(store_.Entries().size()) {}

  TRecordEntry* Find(const TRecordName& name, const std::vector<uint8_t>& fileValues) {
    // A new record's index is its order among replayed insertions; one not yet added, or whose
    // insertion failed, gives null.
    if (name.kind == rnNew) return name.index < added_.size() ? added_[name.index] : nullptr;
    if (name.kind != rnFile) return nullptr;
    if (const auto known = found_.find(name.index); known != found_.end()) return known->second;
    TRecordEntry* entry = nullptr;
    if (name.index < fileRecords_) {
      TRecordEntry* atPlace = store_.Entries()[name.index];
      // The record at the named place wins only if no earlier name claimed it and its file values
      // equal the journal's; otherwise the file is searched by values.
      if (!claimed_.contains(atPlace) && FileValuesOf(*atPlace, store_) == fileValues)
        entry = atPlace;
    }
    if (entry == nullptr) entry = FindByValues(fileValues);
    found_[name.index] = entry;
    // Claiming stops two names reaching one record: two journal records with equal values go to
    // two distinct entries.
    if (entry != nullptr) claimed_.insert(entry);
    return entry;
  }
  // The record an insertion named `name` made (none when it failed).
  void Added(const TRecordName& name, TRecordEntry* entry) {
    if (added_.size() <= name.index) added_.resize(name.index + 1, nullptr);
    added_[name.index] = entry;
  }
  uint32_t NextAdded() const { return static_cast<uint32_t>(added_.size()); }

 private:
  // Another version of the file: the records of the values, by a hash of their
  // bytes, made at the first need.
  TRecordEntry* FindByValues(const std::vector<uint8_t>& fileValues) {
    // The multimap is built at the first lookup that misses at its place, and covers only the
    // file's records that have data.
    if (!byValues_) {
      byValues_.emplace();
      for (size_t k = 0; k < fileRecords_; ++k) {
        TRecordEntry* entry = store_.Entries()[k];
        if (entry->data != nullptr) byValues_->emplace(HashOf(FileValuesOf(*entry, store_)), entry);
      }
    }
    const auto [first, last] = byValues_->equal_range(HashOf(fileValues));
    for (auto it = first; it != last; ++it)
      if (!claimed_.contains(it->second) && FileValuesOf(*it->second, store_) == fileValues)
        return it->second;
    return nullptr;
  }

  const TRuduvCursor& store_;
  const size_t fileRecords_;
  std::unordered_map<uint32_t, TRecordEntry*> found_;
  std::unordered_set<const TRecordEntry*> claimed_;
  std::vector<TRecordEntry*> added_;
  std::optional<std::unordered_multimap<size_t, TRecordEntry*>> byValues_;
};

std::string LabelOf(const TJournalEntry& entry, const TRuduvCursor& store,
                    std::string_view labelField) {
  // The label comes from the file values when present, else from the values after the change; no
  // image, an unknown field or a blob field gives an empty label.
  const std::vector<uint8_t>& image = entry.fileValues.empty() ? entry.values : entry.fileValues;
  const TRuduvField* field = store.DescriptorByName(labelField);
  if (image.empty() || field == nullptr || IsBlobType(field->type)) return {};
  RecordBlock block(store);
  block.Read(image);
  const char* text = field->type == TFieldType::SmallStr || field->type == TFieldType::String
                         ? StoredChars(*field, block.data())
                         : nullptr;
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

TJournalRecovery ReadChangeJournal(const std::string& path, VEziviRavazez& table,
                                   const std::string& tablePath) {
  const TRuduvCursor& store = *table.Store();
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  TJournalContents contents = ReadJournal(bytes.data(), bytes.size(), store.password);
  TJournalRecovery recovery;
  recovery.table = contents.table;
  recovery.unreadable = contents.unreadable;
  recovery.otherVersion = TableVersionOf(tablePath) != contents.table;
  std::optional<TJournalEntry> editing;
  for (size_t k = 0; k < contents.entries.size(); ++k) {
    TJournalEntry entry;
    if (!ReadJournalEntry(contents.entries[k], store, entry)) throw EJournalError(TFault::Damaged);
    // The fields entry must come first and only first: a second one, or a first entry of another
    // kind, counts as damage.
    if ((k == 0) != (entry.kind == jkFields)) throw EJournalError(TFault::Damaged);
    if (entry.kind == jkFields) {
      if (entry.fields != store.descriptionSection) throw EJournalError(TFault::OtherFields);
      continue;
    }
    // An edit in progress counts until the next entry, whatever it is.
    const bool inProgress = entry.kind == jkEditing;
    // Example: jkEditing, ckEdit, jkEditing keeps the ckEdit and then the last edit in progress;
    // jkEditing, jkEditingEnded keeps nothing.
    if (inProgress)
      editing = std::move(entry);
    else
      editing.reset();
    if (!inProgress && entry.kind != jkEditingEnded) recovery.changes.push_back(std::move(entry));
  }
  if (editing) recovery.changes.push_back(std::move(*editing));
  return recovery;
}

TReplayOutcome ReplayJournal(const TJournalRecovery& recovery, VEziviRavazez& table,
                             std::string_view labelField, const TReplayWatch& watch) {
  const TRuduvCursor& store = *table.Store();
  TReplayOutcome outcome;
  RecordFinder finder(table);
  std::unordered_set<std::string> missing;
  // Each failed entry is reported once per label, in the order met; entries with equal labels,
  // empty ones included, collapse into one.
  const auto notMade = [&](const TJournalEntry& entry) {
    std::string label = LabelOf(entry, store, labelField);
    if (missing.insert(label).second) outcome.missing.push_back(std::move(label));
  };
  for (const TJournalEntry& entry : recovery.changes) {
    TLoggedChange change;
    change.kind = static_cast<TChangeKind>(entry.kind);
    TRecordName added;
    if (entry.kind == jkEditing) {
      // The edit in progress comes back posted.
      change.kind = entry.name.kind == rnNone ? ckInsert : ckEdit;
      if (change.kind == ckInsert) added = {rnNew, finder.NextAdded()};
    } else if (entry.kind == ckInsert) {
      added = entry.name;
    }
    // Inserts, discards and saves name no existing record; every other kind needs one, and an
    // entry whose record is not found is reported and skipped.
    if (change.kind != ckInsert && change.kind != ckDiscard && change.kind != ckSave) {
      change.entry = finder.Find(entry.name, entry.fileValues);
      if (change.entry == nullptr) {
        notMade(entry);
        continue;
      }
    }
    // The block lives to the end of this pass of the loop, so change.values stays valid through
    // ApplyChange and both watch calls.
    RecordBlock values(store);
    if (!entry.values.empty()) {
      values.Read(entry.values);
      change.values = values.data();
    }
    try {
      table.ApplyChange(change, [&] {
        if (watch.atRecord) watch.atRecord(change);
      });
      ++outcome.applied;
      // A successful insertion's record is taken as the store's last entry and recorded under its
      // new-record name.
      if (change.kind == ckInsert) finder.Added(added, store.Entries().back());
    } catch (const std::exception&) {
      // Cancelling a half-made edit or insertion lets the next change start from browsing; a
      // failed insertion still records its index, as null.
      if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
      if (change.kind == ckInsert) finder.Added(added, nullptr);
      notMade(entry);
      continue;
    }
    if (watch.made) watch.made(change);
  }
  return outcome;
}

}  // namespace ruduv

namespace ruduv {

std::string SetJournalAside(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw std::system_error(errno, std::generic_category(), path);
  std::tm local{};
  localtime_r(&info.st_mtim.tv_sec, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d_%H.%M.%S", &local);
  std::string aside = path + "." + date;
  for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n)
    aside = path + "." + date + "-" + std::to_string(n);
  if (FileSystem().Rename(path, aside) != 0)
    throw std::system_error(errno, std::generic_category(), path);
  SyncDirectoryOf(aside);
  return aside;
}

}  // namespace ruduv
