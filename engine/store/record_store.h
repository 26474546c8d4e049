// TRuduvCursor, the record store: one table held wholly in memory while it is
// open. It owns the field descriptors and the record entries; every entry
// owns its current values and, after its first edit since the last save, a
// saved copy of the values of that save. Datasets keep pointers to entries in
// their visible lists and bookmarks: entries never move and are freed only by
// ClearStore, so a pointer stays valid until the store is cleared.
//
// Memory: entries live in chunks of a pool, each entry followed directly by
// its data block. Values read from a file live in one arena sized to the
// stream (a table's values never take more bytes than their stream), so a load
// allocates a handful of blocks instead of one per text; the values of records
// added later live in chunks of the store likewise (value_chunks.h). Values
// made otherwise (edits, copies, saved copies, dataset buffers) come from the
// heap. Releasing a value frees heap memory and leaves the arena's and the
// chunks' memory to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/field_descriptor.h"
#include "store/value_chunks.h"

namespace ruduv {

class TBigBlock;
class TEntryPool;
class TValueArena;

enum TEntryStatus : uint8_t {
  esUnmodified = 0,  // as loaded or as last saved
  esModified = 1,    // changed since the last save
  esInserted = 2,    // added since the last save
  esDeleted = 3,     // deleted since the last save; values kept for undo
  esPurged = 4,      // values dropped; the entry stays, empty
};

struct TRecordEntry {
  uint8_t* data = nullptr;       // current values; null once purged
  uint8_t* savedCopy = nullptr;  // values of the last save, from the first edit after it
  void* RecordData = nullptr;    // the application's pointer; the engine only clears it
  TEntryStatus status = esUnmodified;
  uint32_t position = 0;  // its place in the store's entry list, kept by the store
};

class TRuduvCursor {
 public:
  // Called with an entry's RecordData whenever the store drops the entry's
  // values or frees the entry; the store clears the pointer afterwards.
  using TDestroyRecordDataEvent = std::function<void(void*& recordData)>;
  // Called by the reader with the values of each record read; false drops it.
  using TAcceptRecordEvent = std::function<bool(const TRuduvCursor& store, const uint8_t* data)>;
  using TProgressEvent = std::function<void(int percent)>;

  TRuduvCursor();
  ~TRuduvCursor();  // ClearStore(true)
  TRuduvCursor(const TRuduvCursor&) = delete;
  TRuduvCursor& operator=(const TRuduvCursor&) = delete;

  // --- Field descriptors --------------------------------------------------
  // Appends a descriptor; its offset becomes the record size so far, which
  // then grows by its slot size. Only while the store holds no entries.
  void AddField(TRuduvField field);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Null when the position is negative or not below the field count.
  TRuduvField* FieldAt(int position);
  const TRuduvField* FieldAt(int position) const;
  // The first descriptor whose name equals `name` ignoring case (locale rules).
  TRuduvField* DescriptorByName(std::string_view name);
  const TRuduvField* DescriptorByName(std::string_view name) const;
  // The descriptors of a ";"-separated name list in list order; names are
  // trimmed of blanks, and names that match nothing and BLOB, Memo, FmtMemo
  // and Graphic fields are left out.
  std::vector<TRuduvField*> DescriptorList(std::string_view names);
  int RecordSize() const { return recordSize_; }
  // The first AutoInc field of the description, or null.
  TRuduvField* AutoIncField() const { return autoIncField_; }

  // --- Entries -------------------------------------------------------------
  int RecordCount() const { return static_cast<int>(entries_.size()); }
  TRecordEntry* EntryAt(int position) { return entries_[static_cast<size_t>(position)]; }
  // The entry list in store order, deleted and purged entries included.
  const std::vector<TRecordEntry*>& Entries() const { return entries_; }
  // True when `entry` is one of this store's entries (without reading it, so a
  // stale pointer is safe to ask about).
  bool OwnsEntry(const TRecordEntry* entry) const;
  // A number of the entry's own among those the store ever held, from 0, that
  // stays until the store is cleared (its place in the list changes with a
  // sort); kNoEntry for an entry not of this store, which is never read.
  static constexpr size_t kNoEntry = static_cast<size_t>(-1);
  size_t EntryNumber(const TRecordEntry* entry) const;
  // Changes with every change of a record's values and of the entry list but
  // deletions (a deleted entry keeps its values and its place), and no two
  // stores of the process share one: what was worked out from the values and
  // their places holds while the stamp is the same.
  uint64_t ChangeStamp() const { return changeStamp_; }
  // Counts the entries deleted or purged: with the stamp, it tells that the
  // set of live entries is the one it was.
  uint64_t RemovalCount() const { return removals_; }
  // The entries whose values changed (StoreRecord, RestoreRecord; a new
  // record included), in the order they changed, for what keeps an order of
  // the records up to date without sorting them all again (a dataset's range
  // index). A change of the whole store (a new load, a sort, a discard of
  // every change) starts a new generation with an empty list, and so does a
  // list grown past kMaxTouched; no two stores of the process share a
  // generation. Deletions change no values: RemovalCount counts them.
  static constexpr size_t kMaxTouched = size_t{1} << 16;
  uint64_t TouchGeneration() const { return touchGeneration_; }
  const std::vector<TRecordEntry*>& Touched() const { return touched_; }

  // --- Record data blocks ----------------------------------------------------
  // A new zero-filled block of the record size, from the heap.
  uint8_t* NewRecordData() const;
  // Releases the block's values, then the block.
  void DeleteRecordData(uint8_t* block) const;
  // `destination` becomes a deep copy of `source` (its old values released).
  void CopyRecordData(const uint8_t* source, uint8_t* destination) const;
  // Releases the block's texts and byte blocks and clears their references.
  void FreeRecordData(uint8_t* block) const;
  // One field's slot of `destination` becomes a deep copy of the same slot of
  // `source` (its old value released).
  void CopyValue(const TRuduvField& field, const uint8_t* source, uint8_t* destination) const;
  // Heap memory for one value (a text with its NUL, or a byte block), and the
  // release of any value of this store (the memory of loaded values stays with
  // the store until it is cleared).
  char* AllocValue(size_t bytes) const;
  void ReleaseValue(void* value) const;

  // --- Store operations ------------------------------------------------------
  // Posts `buffer` (its first RecordSize() bytes) into `entry`, or into a new
  // esInserted entry appended at the end when `entry` is null; a new entry of a
  // table with an AutoInc field gets the next AutoInc value. On failure returns
  // false with the reason ("Record is not found", "Record has been deleted").
  bool StoreRecord(const uint8_t* buffer, TRecordEntry* entry, std::string& reason,
                   TRecordEntry** stored = nullptr);
  // Makes the saved copy at the first edit after a save; false for no entry or
  // a deleted or purged one.
  bool PrepareEdit(TRecordEntry* entry);
  // Back to the saved copy, when there is one; the status becomes esUnmodified,
  // except that an inserted record stays esInserted (it was never saved) and a
  // purged one stays purged (it has no values to restore).
  void RestoreRecord(TRecordEntry* entry);
  // esInserted becomes esPurged (values dropped); esUnmodified and esModified
  // become esDeleted. False with a reason for a foreign, deleted or purged entry.
  bool MarkDeleted(TRecordEntry* entry, std::string& reason);
  // Undoes every change since the last save.
  void RevertAll();
  // The current state becomes the saved state.
  void AcceptAll();
  // Frees every entry (last first, telling OnDestroyRecordData) and resets the
  // AutoInc counter; with `dropDescriptors` also the field descriptors, the
  // description section and the comment.
  void ClearStore(bool dropDescriptors);
  // True when a live entry other than `ignore` equals `buffer` over the key
  // fields (all fields when `keyNames` is empty), compared case-sensitively.
  bool HasKeyViolation(const uint8_t* buffer, const TRecordEntry* ignore,
                       std::string_view keyNames);
  // Reorders the entry list ascending by the named fields with the engine's
  // sort; purged entries compare as records of empty values. No fields (none
  // named, or none that sorts) leave the order unchanged.
  void SortStore(std::string_view names, bool caseInsensitive);
  // After a complete load: sorts by the AutoInc field and takes its largest
  // value as the counter (0 for an empty store or a failed sort).
  void StartAutoInc();
  int32_t AutoIncCounter() const { return autoIncCounter_; }

  // --- Loading ---------------------------------------------------------------
  // Prepares a load of up to `records` entries whose values take at most
  // `valueBytes` bytes; neither is allocated before it is used.
  void BeginLoad(size_t records, size_t valueBytes);
  // The same for a stream held in `block`, which becomes the memory of the
  // loaded values: they overwrite the bytes they were read from.
  void BeginLoadInPlace(size_t records, TBigBlock block);
  // Memory for a value being loaded: from the arena, or from the heap once
  // the arena has no room.
  char* AllocLoadedValue(size_t bytes);
  // A load in place has read the stream up to `readUpTo`: the bytes read
  // that its values have not taken yet go back to the system, so a load
  // holds little more than the file plus what its records add.
  void DiscardReadBytes(const uint8_t* readUpTo);
  // Appends an entry with status esUnmodified whose data block takes over the
  // values of `data` (RecordSize() bytes; ownership of its texts and byte blocks
  // moves to the entry).
  TRecordEntry* AppendLoadedRecord(const uint8_t* data);
  // Trims what BeginLoad reserved to what the load used.
  void EndLoad();

  // --- Table-wide values -----------------------------------------------------
  // The description section as read, written back byte for byte.
  std::string descriptionSection;
  std::string comment;
  std::string password;
  bool partialOpen = false;
  TDestroyRecordDataEvent OnDestroyRecordData;
  TAcceptRecordEvent OnAcceptRecord;
  TProgressEvent OnProgress;

 private:
  void Changed();
  // The values of `entry` changed.
  void Touch(TRecordEntry* entry);
  // The whole store changed: a new generation of Touched.
  void ChangedAll();
  void MakeRoomForEntry();
  // Gives every entry its place after the list was reordered.
  void NumberEntries();
  TRecordEntry* NewEntry();
  // False with "Record is not found" or "Record has been deleted" for an entry
  // that is not this store's or is deleted or purged.
  bool IsLiveEntryOfThis(const TRecordEntry* entry, std::string& reason) const;
  // Status esPurged, saved copy and data released, OnDestroyRecordData told,
  // RecordData cleared.
  void DropValues(TRecordEntry* entry);
  void CallDestroyHook(TRecordEntry* entry);
  // The heap value in `slot` (a copy of another block's reference) is replaced
  // by a copy of its own in the memory `allocate` gives; an empty one leaves
  // no reference.
  template <typename TAllocate>
  static void DuplicateHeapValue(const TRuduvField& field, uint8_t* slot, TAllocate allocate);
  void ReleaseHeapValue(const TRuduvField& field, uint8_t* slot) const;

  std::vector<std::unique_ptr<TRuduvField>> fields_;
  std::vector<const TRuduvField*> heapFields_;  // String, BLOB, Memo, FmtMemo, Graphic
  int recordSize_ = 0;
  TRuduvField* autoIncField_ = nullptr;
  int32_t autoIncCounter_ = 0;
  uint64_t changeStamp_;
  uint64_t removals_ = 0;
  uint64_t touchGeneration_;
  std::vector<TRecordEntry*> touched_;
  std::vector<TRecordEntry*> entries_;
  std::unique_ptr<TEntryPool> pool_;
  std::unique_ptr<TValueArena> arena_;
  TValueChunks addedValues_;  // the values of the entries StoreRecord added
};

}  // namespace ruduv
