// The memory of a store's entries: chunks of slots, each slot an entry with its
// record data block directly after it. Entries never move and are freed only
// all together, with the pool. Because slots have one stride, the pool can
// tell whether a pointer is one of its entries from the address alone.
#pragma once

#include <cstddef>
#include <vector>

#include "store/big_block.h"
#include "store/record_store.h"

namespace ruduv {

class TEntryPool {
 public:
  explicit TEntryPool(size_t recordSize);

  // Makes room for `count` more entries in one chunk (a load knows how many it
  // may read).
  void Reserve(size_t count);
  // A new entry whose `data` points at its own block of the record size; the
  // block's bytes are not initialised.
  TRecordEntry* New();
  // The place of an entry handed out by New() among all it handed out, from
  // 0, which the entry keeps while the pool lives; kNotOwned for any other
  // entry. `entry` is never read.
  static constexpr size_t kNotOwned = static_cast<size_t>(-1);
  size_t IndexOf(const TRecordEntry* entry) const;
  bool Owns(const TRecordEntry* entry) const { return IndexOf(entry) != kNotOwned; }
  // Gives back the room of the last chunk that was not used; later entries
  // go to a new chunk.
  void Trim();

 private:
  struct TChunk {
    TBigBlock block;
    size_t capacity = 0;
    size_t used = 0;
    size_t first = 0;  // the index of its first entry
  };

  void AddChunk(size_t capacity);

  size_t stride_;
  size_t handedOut_ = 0;
  std::vector<TChunk> chunks_;
};

}  // namespace ruduv
