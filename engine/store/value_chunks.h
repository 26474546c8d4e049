// The memory of the values of records added to a store (posted as new
// records, as an import appends them): chunks handed out back to back without
// alignment, each twice as large as the one before from a megabyte on, and
// freed only all together, with the store. A value costs its bytes alone,
// where the heap adds a header to each and rounds it up: a million imported
// wine cards, ten texts each, held some 130 MB more on the heap. As for the
// values a load reads (value_arena.h), a value given back (an edit, a
// deletion) keeps its room until the store is cleared.
#pragma once

#include <cstddef>
#include <vector>

#include "store/big_block.h"

namespace ruduv {

class TValueChunks {
 public:
  // `bytes` of memory (at least one byte's room); std::bad_alloc when there
  // is none.
  char* Allocate(size_t bytes);
  bool Contains(const void* value) const;

 private:
  std::vector<TBigBlock> chunks_;
  size_t used_ = 0;  // of the last chunk
};

}  // namespace ruduv
