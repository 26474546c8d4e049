/*
 * Turns each change the dataset reports into an entry appended to the journal file. Begin records
 * how many entries the store holds and where the purged ones sit, and NameOf uses that to name a
 * record as the table file will number it. Write opens the writer at the first entry, with a
 * fields entry first, and flushes unless a batch is open. A save or discard removes the file and
 * begins again.
 */
#include "dataset/change_journal.h"

#include <algorithm>

#include "format/file_io.h"

namespace ruduv {

// For example, "dir/vini.d" gives "dir/.vini.d.journal", and a name with no '/' gives
// ".vini.d.journal".
std::string JournalPathOf(const std::string& tablePath) {
  const std::string target = LinkTarget(tablePath);
  const size_t slash = target.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, name) + "." + target.substr(name) + ".journal";
}

TChangeJournal::TChangeJournal(VEziviRavazez& table, std::string path, std::string tablePath)
    : table_(table), path_(std::move(path)), tablePath_(std::move(tablePath)) {
  Begin();
  table_.setChangeObserver(this);
}

// Clears only observers still set to this journal, so one installed since then is left alone.
TChangeJournal::~TChangeJournal() {
  if (table_.ChangeObserver() == this) table_.setChangeObserver(nullptr);
  for (VEziviRavazez* clone : clones_)
    if (clone->ChangeObserver() == this) clone->setChangeObserver(nullptr);
}

void TChangeJournal::AlsoObserve(VEziviRavazez& clone) {
  if (std::find(clones_.begin(), clones_.end(), &clone) != clones_.end()) return;
  clones_.push_back(&clone);
  clone.setChangeObserver(this);
}

void TChangeJournal::Begin() {
  abandoned_ = false;
  gaps_.clear();
  base_ = 0;
  const TRuduvCursor* store = table_.Store();
  if (store == nullptr) return;
  base_ = static_cast<uint32_t>(store->Entries().size());
  for (const TRecordEntry* entry : store->Entries())
    if (entry->status == esPurged) gaps_.push_back(entry->position);
}

TRecordName TChangeJournal::NameOf(const TRecordEntry* entry) const {
  if (entry == nullptr) return {};
  // For example, with base_ 10 and gaps_ {2, 5}, position 12 is new record 2. Position 7 is file
  // record 5, since two purged places precede it.
  if (entry->position >= base_) return {rnNew, entry->position - base_};
  const auto purgedBefore = std::lower_bound(gaps_.begin(), gaps_.end(), entry->position);
  return {rnFile, entry->position - static_cast<uint32_t>(purgedBefore - gaps_.begin())};
}

void TChangeJournal::ChangeLogged(const TLoggedChange& change) noexcept {
  // Any logged change supersedes the edit in progress, so a later LogEditEnded writes nothing.
  editingLogged_ = false;
  if (change.kind == ckSave || change.kind == ckDiscard) {
    Remove();
    Begin();
    return;
  }
  // Restored and taken-back records carry their values of the file as theirs.
  const bool valuesWritten = change.kind == ckEdit || change.kind == ckInsert;
  Write(change.kind, change.entry, valuesWritten ? change.values : nullptr);
}

void TChangeJournal::LogEditInProgress(const TLoggedChange& editing) noexcept {
  Write(jkEditing, editing.kind == ckEdit ? editing.entry : nullptr, editing.values);
  editingLogged_ = true;
}

void TChangeJournal::LogEditEnded() noexcept {
  if (!editingLogged_) return;
  Write(jkEditingEnded, nullptr, nullptr);
  editingLogged_ = false;
}

void TChangeJournal::Write(uint8_t kind, const TRecordEntry* entry,
                           const uint8_t* values) noexcept {
  if (abandoned_) return;
  try {
    const TRuduvCursor& store = *table_.Store();
    const TRecordName name = NameOf(entry);
    const uint8_t* fileValues = nullptr;
    if (name.kind == rnFile)
      fileValues = entry->savedCopy != nullptr ? entry->savedCopy : entry->data;
    if (writer_ == nullptr) {
      writer_ = std::make_unique<TJournalWriter>(path_, tablePath_, store.password);
      Append(FieldsEntryBytes(store));
    }
    Append(JournalEntryBytes(kind, name, fileValues, values, store));
  } catch (const std::exception& error) {
    // A journal without this change would bring back a wrong state: none is
    // better, until the next save or discard begins another.
    Remove();
    abandoned_ = true;
    Fail(error);
    return;
  }
  // In a batch, entries stay in the writer until EndBatch flushes them.
  if (!batch_) Flush();
}

void TChangeJournal::Append(const std::vector<uint8_t>& bytes) {
  writer_->Append(bytes.data(), bytes.size());
}

void TChangeJournal::Flush() noexcept {
  if (writer_ == nullptr) return;
  try {
    writer_->Flush();
    failed_ = false;
  } catch (const std::exception& error) {
    Fail(error);
  }
}

void TChangeJournal::EndBatch() noexcept {
  batch_ = false;
  Flush();
}

void TChangeJournal::Finish() noexcept {
  Remove();
  abandoned_ = true;
}

void TChangeJournal::Remove() noexcept {
  if (writer_ == nullptr) return;
  try {
    writer_->Remove();
    failed_ = false;
  } catch (const std::exception& error) {
    Fail(error);
  }
  // The writer is dropped even when removal failed, so the next change makes a new file with its
  // fields entry.
  writer_.reset();
}

void TChangeJournal::Fail(const std::exception& error) noexcept {
  const bool first = !failed_;
  failed_ = true;
  failure_ = std::string(error.what());
  // Only the first failure after a success is reported; later ones just replace the message
  // Failure() returns.
  if (first && OnWriteFailure) {
    try {
      OnWriteFailure(failure_);
    } catch (...) {
      // The owner's report must not reach the dataset either.
    }
  }
}

}  // namespace ruduv
