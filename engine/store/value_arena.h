// The memory of the values a load reads: one block sized to the bytes of the
// stream that follow the description section, or the block that holds the
// stream itself. Every value takes fewer bytes in memory than in the stream (a
// text gains its NUL but loses its 4-byte count), so the block never runs out
// while a stream is read, and values handed out from the stream's own block
// never reach the bytes not read yet. Values are handed out back to back from
// the block's start, without alignment, and never freed one by one.
#pragma once

#include <cstddef>
#include <utility>

#include "store/big_block.h"

namespace ruduv {

class TValueArena {
 public:
  // Nothing is allocated before the first value.
  explicit TValueArena(size_t capacity) : capacity_(capacity) {}
  // Hands out the memory of `block`, from its first byte on.
  explicit TValueArena(TBigBlock block) : block_(std::move(block)), capacity_(block_.Size()) {}

  // `bytes` of the arena, or null once it is closed or has no room left.
  char* Allocate(size_t bytes);
  bool Contains(const void* value) const;
  // Gives back the room between the last value handed out and `end`, a
  // place in the block that nothing reads again: the part of a stream loaded
  // in place that its values will not need for a while.
  void DiscardUnusedBefore(const void* end);
  // Hands no more values out and gives back the room that was not used.
  void Close();

 private:
  TBigBlock block_;
  size_t capacity_;
  size_t used_ = 0;
  bool closed_ = false;
};

}  // namespace ruduv
