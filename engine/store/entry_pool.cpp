/*
 * Carves entries out of a growing list of big blocks, each slot holding a TRecordEntry followed by
 * its record bytes at one fixed stride. New fills the last chunk and adds a larger one when it is
 * full. handedOut_ and each chunk's first give every entry a lasting index, which IndexOf recovers
 * from the address alone.
 */
#include "store/entry_pool.h"

#include <algorithm>
#include <functional>
#include <new>

namespace ruduv {
namespace {

constexpr size_t kMinChunk = 64;

size_t RoundUp(size_t value, size_t step) {
  return (value + step - 1) / step * step;
}

}  // namespace

// The stride is rounded up to the entry's alignment so that every slot starts aligned.
TEntryPool::TEntryPool(size_t recordSize)
    : stride_(RoundUp(sizeof(TRecordEntry) + recordSize, alignof(TRecordEntry))) {}

void TEntryPool::AddChunk(size_t capacity) {
  TChunk chunk;
  chunk.block = TBigBlock(capacity * stride_);
  chunk.capacity = capacity;
  chunk.first = handedOut_;
  chunks_.push_back(std::move(chunk));
}

void TEntryPool::Reserve(size_t count) {
  if (count == 0) return;
  if (!chunks_.empty()) {
    const TChunk& last = chunks_.back();
    if (last.capacity - last.used >= count) return;
  }
  // The new chunk holds exactly count entries; the free room left in the previous chunk is never
  // used again.
  AddChunk(count);
}

TRecordEntry* TEntryPool::New() {
  if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity)
    AddChunk(std::max(kMinChunk, handedOut_));  // doubling keeps the chunks few
  TChunk& chunk = chunks_.back();
  uint8_t* slot = chunk.block.Data() + chunk.used * stride_;
  ++chunk.used;
  ++handedOut_;
  auto* entry = new (slot) TRecordEntry;
  entry->data = slot + sizeof(TRecordEntry);
  return entry;
}

size_t TEntryPool::IndexOf(const TRecordEntry* entry) const {
  const std::less<const void*> before;
  // The last chunks, the largest, hold the most entries and the newest.
  for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend(); ++chunk) {
    const uint8_t* begin = chunk->block.Data();
    const uint8_t* end = begin + chunk->used * stride_;
    // std::less gives a total order even for pointers into different blocks, where the built-in <
    // does not.
    if (before(entry, begin) || !before(entry, end)) continue;
    const auto distance = reinterpret_cast<uintptr_t>(entry) - reinterpret_cast<uintptr_t>(begin);
    // An address inside a chunk but not at the start of a slot is not an entry.
    return distance % stride_ == 0 ? chunk->first + distance / stride_ : kNotOwned;
  }
  return kNotOwned;
}

void TEntryPool::Trim() {
  if (chunks_.empty()) return;
  TChunk& last = chunks_.back();
  last.block.Shrink(last.used * stride_);
  last.capacity = last.used;
}

}  // namespace ruduv
