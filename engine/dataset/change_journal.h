// TChangeJournal: the journal of a table's unsaved changes, written as they
// are made so that a crash, a kill or a power cut loses none of them. It is
// the dataset's change observer (change_observer.h): each change of a record
// becomes an entry (journal_entry.h) of the journal file (format/journal_file.h),
// on the disk before the dataset goes on. The journal is made at the first
// change after the table was opened, saved or discarded, and removed by the
// save (ckSave, MarkSaved after SaveToDisk) or the discard, so that it holds
// exactly the changes that the table file does not.
//
// Records are named as a load of the table file will find them: a record of
// the file by its place among the file's records (with its values in the
// file, so that another version of the file still finds it), a record added
// since by its place among the records added since. A store keeps the
// entries it purged in its list, so the places are counted without the
// entries that were purged when the journal began (TRecordEntry::position
// less the purged ones before it), and records added since come after the
// store's entries of that moment.
//
// A clone of the table (a dataset sharing its store) changes the same file:
// the journal hears it too (AlsoObserve), each change once, from the dataset
// that made it, and its records are named in the one store as the table's.
//
// Writing never throws into the dataset: a write that fails keeps its entry
// for the next write (the file never skips one) and tells OnWriteFailure once
// until a write succeeds again. A change that cannot even be made an entry
// (memory) removes the journal until the next save or discard: no journal is
// better than one that skips a change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/change_observer.h"
#include "dataset/ezivi_ravazez.h"
#include "dataset/journal_entry.h"
#include "format/journal_file.h"

namespace ruduv {

// The journal of the table file at `tablePath`: hidden beside it, "dir/.vini.d.journal"
// for "dir/vini.d"; for a symbolic link, beside the file the link names, as
// the table's lock.
std::string JournalPathOf(const std::string& tablePath);

class TChangeJournal : public TChangeObserver {
 public:
  using TJournalFailureEvent = std::function<void(const std::string& message)>;

  // Journals the changes of `table` (open on the table file `tablePath`,
  // with nothing unsaved) to `path`; it becomes the table's change observer.
  TChangeJournal(VEziviRavazez& table, std::string path, std::string tablePath);
  // Stops observing; the journal stays on the disk.
  ~TChangeJournal() override;
  TChangeJournal(const TChangeJournal&) = delete;
  TChangeJournal& operator=(const TChangeJournal&) = delete;

  const std::string& Path() const { return path_; }
  // Journals the changes made through `clone`, open on the table's store,
  // too; it becomes the clone's change observer.
  void AlsoObserve(VEziviRavazez& clone);
  void ChangeLogged(const TLoggedChange& change) noexcept override;
  // The edit or insertion in progress (VEziviRavazez::EditInProgress), which
  // a later one, a post or LogEditEnded supersedes.
  void LogEditInProgress(const TLoggedChange& editing) noexcept;
  // The edit logged in progress was cancelled; nothing when none is.
  void LogEditEnded() noexcept;
  bool EditInProgressLogged() const { return editingLogged_; }

  // Between these, entries are written once, at EndBatch (a replay that
  // writes a new journal of what it made again).
  void BeginBatch() { batch_ = true; }
  void EndBatch() noexcept;

  // Removes the journal, as a save or a discard does, when the table is let go
  // with nothing unsaved or with its changes no longer wanted; nothing is
  // journaled afterwards.
  void Finish() noexcept;

  // Whether the last write failed, and its message.
  bool Failed() const { return failed_; }
  const std::string& Failure() const { return failure_; }
  TJournalFailureEvent OnWriteFailure;

 private:
  // The moment the journal (re)begins: the store's entries now and those purged.
  void Begin();
  TRecordName NameOf(const TRecordEntry* entry) const;
  void Write(uint8_t kind, const TRecordEntry* entry, const uint8_t* values) noexcept;
  void Append(const std::vector<uint8_t>& bytes);
  void Flush() noexcept;
  void Remove() noexcept;
  void Fail(const std::exception& error) noexcept;

  VEziviRavazez& table_;
  std::vector<VEziviRavazez*> clones_;
  std::string path_;
  std::string tablePath_;
  std::unique_ptr<TJournalWriter> writer_;
  uint32_t base_ = 0;           // the store's entries when the journal began
  std::vector<uint32_t> gaps_;  // of those, the places of the purged ones
  bool editingLogged_ = false;
  bool batch_ = false;
  bool abandoned_ = false;  // a change could not be journaled
  bool failed_ = false;
  std::string failure_;
};

}  // namespace ruduv
