/*
 * Implements the record store: field descriptors laid out end to end in a record, entries taken
 * from a pool, deep copies and releases of record values, the status changes of editing, deleting,
 * reverting and accepting, sorting, and bulk loading. Each change of values takes a fresh stamp
 * from one process-wide counter. Touch lists the changed entries, and ChangedAll starts a new
 * generation instead. Values come from three places: the heap (AllocValue), the load arena, or the
 * chunks for added records. ReleaseValue frees only heap memory, and the other two are dropped
 * whole by ClearStore. A load runs BeginLoad or BeginLoadInPlace, then AllocLoadedValue and
 * AppendLoadedRecord per record, then EndLoad.
 */
#include "store/record_store.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/messages.h"
#include "locale/locale.h"
#include "store/entry_pool.h"
#include "store/field_compare.h"
#include "store/record_data.h"
#include "store/record_sort.h"
#include "store/value_arena.h"

namespace ruduv {
namespace {

// Every byte up to and including the space counts as blank, control characters included. The
// unsigned cast keeps bytes of 128 and above from being blank.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsLive(const TRecordEntry* entry) {
  return entry->status != esDeleted && entry->status != esPurged;
}

// The last stamp handed out, by any store.
std::atomic<uint64_t> lastStamp{0};

}  // namespace

// The stamp comes from the shared atomic counter and also serves as the first generation, so no
// two stores start with the same stamp or generation.
TRuduvCursor::TRuduvCursor() : changeStamp_(++lastStamp), touchGeneration_(changeStamp_) {}

TRuduvCursor::~TRuduvCursor() {
  ClearStore(true);
}

void TRuduvCursor::Changed() {
  changeStamp_ = ++lastStamp;
}

// An entry touched twice is listed twice. Once the list holds kMaxTouched entries, it is not
// grown: a new generation with an empty list tells readers to treat every entry as changed.
void TRuduvCursor::Touch(TRecordEntry* entry) {
  Changed();
  if (touched_.size() == kMaxTouched) {
    ChangedAll();
    return;
  }
  touched_.push_back(entry);
}

void TRuduvCursor::ChangedAll() {
  Changed();
  // The generation is a stamp just taken from the shared counter, so it differs from every other
  // store's generation.
  touchGeneration_ = changeStamp_;
  touched_.clear();
}

// --- Field descriptors -------------------------------------------------------

void TRuduvCursor::AddField(TRuduvField field) {
  // Fields are packed with no padding: slot sizes 4 and 8 give offsets 0 and 4 and a record size
  // of 12. The pool's block size is fixed when the first entry is made, so descriptors must all be
  // added before that.
  field.offset = recordSize_;
  recordSize_ += field.slotSize;
  fields_.push_back(std::make_unique<TRuduvField>(std::move(field)));
  TRuduvField* added = fields_.back().get();
  // Only the first AutoInc field drives the counter. Later ones are stored as plain fields.
  if (IsHeapType(added->type)) heapFields_.push_back(added);
  if (added->type == TFieldType::AutoInc && autoIncField_ == nullptr) autoIncField_ = added;
}

TRuduvField* TRuduvCursor::FieldAt(int position) {
  if (position < 0 || position >= FieldCount()) return nullptr;
  return fields_[static_cast<size_t>(position)].get();
}

const TRuduvField* TRuduvCursor::FieldAt(int position) const {
  return const_cast<TRuduvCursor*>(this)->FieldAt(position);
}

TRuduvField* TRuduvCursor::DescriptorByName(std::string_view name) {
  // A linear scan, so with duplicate names the earlier descriptor wins.
  for (const auto& field : fields_)
    if (CurrentLocale().EqualUpperCased(field->name, name)) return field.get();
  return nullptr;
}

const TRuduvField* TRuduvCursor::DescriptorByName(std::string_view name) const {
  return const_cast<TRuduvCursor*>(this)->DescriptorByName(name);
}

// "Name ; Age;" yields Name then Age. The trailing ";" sets pos to the end and stops the loop, and
// a name listed twice is added twice.
std::vector<TRuduvField*> TRuduvCursor::DescriptorList(std::string_view names) {
  std::vector<TRuduvField*> list;
  size_t pos = 0;
  while (pos < names.size()) {
    size_t end = names.find(';', pos);
    if (end == std::string_view::npos) end = names.size();
    TRuduvField* field = DescriptorByName(Trim(names.substr(pos, end - pos)));
    if (field != nullptr && !IsBlobType(field->type)) list.push_back(field);
    pos = end + 1;
  }
  return list;
}

// --- Entries -----------------------------------------------------------------

bool TRuduvCursor::OwnsEntry(const TRecordEntry* entry) const {
  // The pool judges ownership by address alone, so the entry is never dereferenced.
  return entry != nullptr && pool_ != nullptr && pool_->Owns(entry);
}

size_t TRuduvCursor::EntryNumber(const TRecordEntry* entry) const {
  // The assert ties the two "none" values together, so the pool's answer for a foreign entry can
  // be passed through unchanged.
  static_assert(kNoEntry == TEntryPool::kNotOwned);
  return entry != nullptr && pool_ != nullptr ? pool_->IndexOf(entry) : kNoEntry;
}

void TRuduvCursor::NumberEntries() {
  for (size_t k = 0; k < entries_.size(); ++k) entries_[k]->position = static_cast<uint32_t>(k);
}

// Grows the list before an entry is made, so that no entry exists outside it.
void TRuduvCursor::MakeRoomForEntry() {
  // Reserving before NewEntry makes the later push_back unable to throw, so an entry never sits in
  // the pool without being in the list. Capacity grows 16, 32, 64, and so on.
  if (entries_.size() == entries_.capacity())
    entries_.reserve(entries_.empty() ? 16 : 2 * entries_.size());
}

TRecordEntry* TRuduvCursor::NewEntry() {
  if (pool_ == nullptr) pool_ = std::make_unique<TEntryPool>(static_cast<size_t>(recordSize_));
  return pool_->New();
}

// --- Record data blocks ------------------------------------------------------

uint8_t* TRuduvCursor::NewRecordData() const {
  // At least one byte is requested, so a store with no fields still gets a non-null block.
  void* block = std::calloc(recordSize_ > 0 ? static_cast<size_t>(recordSize_) : 1, 1);
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<uint8_t*>(block);
}

void TRuduvCursor::DeleteRecordData(uint8_t* block) const {
  if (block == nullptr) return;
  FreeRecordData(block);
  std::free(block);
}

template <typename TAllocate>
void TRuduvCursor::DuplicateHeapValue(const TRuduvField& field, uint8_t* slot,
                                      TAllocate allocate) {
  // The slot holds a reference borrowed from another block and is overwritten without being
  // released. An empty text or blob is stored as no reference, and "ab" copies 3 bytes including
  // its NUL.
  if (field.type == TFieldType::String) {
    const char* text = LoadText(slot);
    char* copy = nullptr;
    if (text != nullptr && text[0] != '\0') {
      const size_t bytes = std::strlen(text) + 1;
      copy = allocate(bytes);
      std::memcpy(copy, text, bytes);
    }
    StoreText(slot, copy);
  } else {
    const TBlobValue value = LoadBlob(slot);
    TBlobValue copy;
    if (!value.Empty()) {
      copy.data = reinterpret_cast<uint8_t*>(allocate(static_cast<size_t>(value.length)));
      copy.length = value.length;
      std::memcpy(copy.data, value.data, static_cast<size_t>(value.length));
    }
    StoreBlob(slot, copy);
  }
}

void TRuduvCursor::CopyRecordData(const uint8_t* source, uint8_t* destination) const {
  // Without this guard, FreeRecordData would release the source's values before they were copied.
  if (source == destination) return;
  FreeRecordData(destination);
  // After the raw copy, the destination's heap slots still point at the source's values. The loop
  // below gives it copies of its own.
  std::memcpy(destination, source, static_cast<size_t>(recordSize_));
  for (const TRuduvField* field : heapFields_)
    DuplicateHeapValue(*field, destination + field->offset,
                       [this](size_t bytes) { return AllocValue(bytes); });
}

void TRuduvCursor::CopyValue(const TRuduvField& field, const uint8_t* source,
                             uint8_t* destination) const {
  if (source == destination) return;
  uint8_t* slot = destination + field.offset;
  if (IsHeapType(field.type)) ReleaseHeapValue(field, slot);
  std::memcpy(slot, source + field.offset, field.slotSize);
  if (IsHeapType(field.type))
    DuplicateHeapValue(field, slot, [this](size_t bytes) { return AllocValue(bytes); });
}

// Clearing the slot makes a second release of the same slot see null and do nothing.
void TRuduvCursor::ReleaseHeapValue(const TRuduvField& field, uint8_t* slot) const {
  if (field.type == TFieldType::String) {
    ReleaseValue(LoadText(slot));
    StoreText(slot, nullptr);
  } else {
    ReleaseValue(LoadBlob(slot).data);
    StoreBlob(slot, TBlobValue{});
  }
}

void TRuduvCursor::FreeRecordData(uint8_t* block) const {
  for (const TRuduvField* field : heapFields_) ReleaseHeapValue(*field, block + field->offset);
}

char* TRuduvCursor::AllocValue(size_t bytes) const {
  void* value = std::malloc(bytes == 0 ? 1 : bytes);
  if (value == nullptr) throw std::bad_alloc();
  return static_cast<char*>(value);
}

void TRuduvCursor::ReleaseValue(void* value) const {
  // Arena and chunk memory is not freed value by value. ClearStore drops it whole by resetting the
  // arena and the chunks.
  if (value == nullptr || (arena_ != nullptr && arena_->Contains(value)) ||
      addedValues_.Contains(value))
    return;
  std::free(value);
}

// --- Store operations ----------------------------------------------------------

bool TRuduvCursor::IsLiveEntryOfThis(const TRecordEntry* entry, std::string& reason) const {
  if (!OwnsEntry(entry)) {
    reason = msg::kRecordNotFound;
    return false;
  }
  if (!IsLive(entry)) {
    reason = msg::kRecordDeleted;
    return false;
  }
  return true;
}

bool TRuduvCursor::StoreRecord(const uint8_t* buffer, TRecordEntry* entry, std::string& reason,
                               TRecordEntry** stored) {
  // The stamp is taken before any check, so a call that fails also changes it.
  Changed();
  if (entry != nullptr) {
    if (!IsLiveEntryOfThis(entry, reason)) return false;
    // An inserted entry keeps esInserted, since it has never been saved.
    if (entry->status == esUnmodified) entry->status = esModified;
    CopyRecordData(buffer, entry->data);
  } else {
    MakeRoomForEntry();
    entry = NewEntry();
    std::memset(entry->data, 0, static_cast<size_t>(recordSize_));
    entry->status = esInserted;
    entry->position = static_cast<uint32_t>(entries_.size());
    entries_.push_back(entry);
    std::memcpy(entry->data, buffer, static_cast<size_t>(recordSize_));
    // A new record's values go into the chunks rather than the heap, so a later ReleaseValue
    // leaves them in place.
    for (const TRuduvField* field : heapFields_)
      DuplicateHeapValue(*field, entry->data + field->offset,
                         [this](size_t bytes) { return addedValues_.Allocate(bytes); });
    if (autoIncField_ != nullptr) {
      // The counter wraps instead of overflowing.
      autoIncCounter_ = static_cast<int32_t>(static_cast<uint32_t>(autoIncCounter_) + 1u);
      StoreSlot<int32_t>(entry->data + autoIncField_->offset, autoIncCounter_);
    }
  }
  Touch(entry);
  if (stored != nullptr) *stored = entry;
  return true;
}

bool TRuduvCursor::PrepareEdit(TRecordEntry* entry) {
  if (entry == nullptr || !IsLive(entry)) return false;
  // The copy is made only at the first edit, so later edits keep the values of the last save as
  // the copy.
  if (entry->savedCopy == nullptr) {
    uint8_t* copy = NewRecordData();
    CopyRecordData(entry->data, copy);
    entry->savedCopy = copy;
  }
  return true;
}

void TRuduvCursor::RestoreRecord(TRecordEntry* entry) {
  if (entry == nullptr || entry->data == nullptr) return;
  Touch(entry);
  // The values are moved, not copied. The current ones are released and the saved copy's
  // references are taken over. Its block is then freed with std::free, because DeleteRecordData
  // would release the values that were just moved.
  if (entry->savedCopy != nullptr) {
    // The saved copy's values move into the data block.
    FreeRecordData(entry->data);
    std::memcpy(entry->data, entry->savedCopy, static_cast<size_t>(recordSize_));
    std::free(entry->savedCopy);
    entry->savedCopy = nullptr;
  }
  // A deleted entry with no saved copy also returns to esUnmodified. This is how RevertAll
  // undeletes.
  if (entry->status != esInserted) entry->status = esUnmodified;
}

// No stamp is taken and nothing is touched: a deleted entry keeps its values and place, and only
// removals_ records it.
bool TRuduvCursor::MarkDeleted(TRecordEntry* entry, std::string& reason) {
  if (!IsLiveEntryOfThis(entry, reason)) return false;
  ++removals_;
  if (entry->status == esInserted)
    DropValues(entry);
  else
    entry->status = esDeleted;
  return true;
}

void TRuduvCursor::DropValues(TRecordEntry* entry) {
  ++removals_;
  entry->status = esPurged;
  DeleteRecordData(entry->savedCopy);
  entry->savedCopy = nullptr;
  // The saved copy is a heap block and is freed whole. The data block belongs to the pool, so only
  // its values are released.
  if (entry->data != nullptr) FreeRecordData(entry->data);  // the block itself is the pool's
  entry->data = nullptr;
  CallDestroyHook(entry);
}

void TRuduvCursor::CallDestroyHook(TRecordEntry* entry) {
  if (OnDestroyRecordData) OnDestroyRecordData(entry->RecordData);
  entry->RecordData = nullptr;
}

void TRuduvCursor::RevertAll() {
  ChangedAll();
  // Purged and unmodified entries are left as they are, and inserted ones lose their values.
  for (TRecordEntry* entry : entries_) {
    if (entry->status == esModified || entry->status == esDeleted)
      RestoreRecord(entry);
    else if (entry->status == esInserted)
      DropValues(entry);
  }
}

void TRuduvCursor::AcceptAll() {
  for (TRecordEntry* entry : entries_) {
    if (entry->status == esDeleted) {
      DropValues(entry);
    } else if (entry->status != esPurged) {
      entry->status = esUnmodified;
      DeleteRecordData(entry->savedCopy);
      entry->savedCopy = nullptr;
    }
  }
}

// Values are released before the arena and chunks are reset, because ReleaseValue asks them which
// memory is not heap. Resetting the pool frees the entries themselves, which ends every outside
// pointer to them.
void TRuduvCursor::ClearStore(bool dropDescriptors) {
  ChangedAll();
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    TRecordEntry* entry = *it;
    DeleteRecordData(entry->savedCopy);
    entry->savedCopy = nullptr;
    if (entry->data != nullptr) FreeRecordData(entry->data);
    entry->data = nullptr;
    CallDestroyHook(entry);
  }
  autoIncCounter_ = 0;
  // Assigning an empty vector also gives up the capacity, which clear would keep.
  entries_ = {};
  pool_.reset();
  arena_.reset();
  addedValues_ = {};
  if (dropDescriptors) {
    fields_.clear();
    heapFields_.clear();
    recordSize_ = 0;
    autoIncField_ = nullptr;
    descriptionSection.clear();
    comment.clear();
  }
}

bool TRuduvCursor::HasKeyViolation(const uint8_t* buffer, const TRecordEntry* ignore,
                                   std::string_view keyNames) {
  std::vector<TRuduvField*> keys;
  if (keyNames.empty()) {
    // With no names, every field is a key, blob-type fields included, unlike DescriptorList.
    for (const auto& field : fields_) keys.push_back(field.get());
  } else {
    keys = DescriptorList(keyNames);
  }
  // A linear scan over every live entry, one comparison each.
  for (const TRecordEntry* entry : entries_) {
    if (entry == ignore || !IsLive(entry)) continue;
    if (CompareKeys(buffer, entry->data, keys, -1) == 0) return true;
  }
  return false;
}

void TRuduvCursor::SortStore(std::string_view names, bool caseInsensitive) {
  TSortContext context;
  context.fields = DescriptorList(names);
  // Without fields every record compares equal, and the quicksort would still
  // move them: no fields leave the order as it is.
  if (context.fields.empty()) return;
  context.caseInsensitive = caseInsensitive;
  // The zero block lives until the function returns, so it outlives the sort that reads it for
  // purged entries.
  const std::vector<uint8_t> empty(static_cast<size_t>(recordSize_), 0);
  context.emptyData = empty.data();
  ChangedAll();
  try {
    SortEntries(entries_, context);
  } catch (...) {
    // Positions are renumbered before rethrowing, so each entry's position matches its place in
    // the list even after a failed sort.
    NumberEntries();  // the sort may have moved some
    throw;
  }
  NumberEntries();
}

// The store's entries are reordered by the AutoInc field. Values 3, 7, 5 end as 3, 5, 7, so the
// counter becomes 7 and the next inserted record gets 8.
void TRuduvCursor::StartAutoInc() {
  if (autoIncField_ == nullptr) return;
  autoIncCounter_ = 0;
  if (entries_.empty()) return;
  try {
    TSortContext context;
    context.fields = {autoIncField_};
    const std::vector<uint8_t> empty(static_cast<size_t>(recordSize_), 0);
    context.emptyData = empty.data();
    ChangedAll();
    SortEntries(entries_, context);
  } catch (const std::exception&) {
    NumberEntries();  // the sort may have moved some
    return;
  }
  NumberEntries();
  const TRecordEntry* last = entries_.back();
  // When the last entry is purged, it has no values to read and the counter stays 0.
  if (last->data != nullptr)
    autoIncCounter_ = LoadSlot<int32_t>(last->data + autoIncField_->offset);
}

// --- Loading -------------------------------------------------------------------

void TRuduvCursor::BeginLoad(size_t records, size_t valueBytes) {
  // The reservation adds to the entries already held. An arena is made only when none exists yet.
  entries_.reserve(entries_.size() + records);
  if (pool_ == nullptr) pool_ = std::make_unique<TEntryPool>(static_cast<size_t>(recordSize_));
  pool_->Reserve(records);
  if (arena_ == nullptr) arena_ = std::make_unique<TValueArena>(valueBytes);
}

void TRuduvCursor::BeginLoadInPlace(size_t records, TBigBlock block) {
  BeginLoad(records, 0);
  // Any arena BeginLoad made is replaced by one built over the stream's own block.
  arena_ = std::make_unique<TValueArena>(std::move(block));
}

char* TRuduvCursor::AllocLoadedValue(size_t bytes) {
  // A null from the arena means it has no room, and the value falls back to the heap.
  if (arena_ != nullptr)
    if (char* value = arena_->Allocate(bytes)) return value;
  return AllocValue(bytes);
}

void TRuduvCursor::DiscardReadBytes(const uint8_t* readUpTo) {
  if (arena_ != nullptr) arena_->DiscardUnusedBefore(readUpTo);
}

TRecordEntry* TRuduvCursor::AppendLoadedRecord(const uint8_t* data) {
  Changed();
  MakeRoomForEntry();
  TRecordEntry* entry = NewEntry();
  // The block takes over the references in `data` without copying them. Only the stamp changes,
  // and nothing is added to the touched list.
  std::memcpy(entry->data, data, static_cast<size_t>(recordSize_));
  entry->status = esUnmodified;
  entry->position = static_cast<uint32_t>(entries_.size());
  entries_.push_back(entry);
  return entry;
}

void TRuduvCursor::EndLoad() {
  entries_.shrink_to_fit();
  if (pool_ != nullptr) pool_->Trim();
  if (arena_ != nullptr) arena_->Close();
}

}  // namespace ruduv
