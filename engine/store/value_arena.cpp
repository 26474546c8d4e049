/*
 * A bump allocator over one block that is made on the first Allocate: used_ only grows, Contains
 * tests a pointer against the handed-out part, and Close ends allocation and shrinks the block to
 * used_.
 */
#include "store/value_arena.h"

#include <algorithm>
#include <functional>

namespace ruduv {

char* TValueArena::Allocate(size_t bytes) {
  // Testing bytes against capacity_ - used_, never used_ + bytes, cannot overflow, since used_
  // never passes capacity_.
  if (closed_ || bytes > capacity_ - used_) return nullptr;
  if (block_.Data() == nullptr) block_ = TBigBlock(capacity_);
  char* value = reinterpret_cast<char*>(block_.Data()) + used_;
  used_ += bytes;
  return value;
}

bool TValueArena::Contains(const void* value) const {
  const uint8_t* begin = block_.Data();
  if (begin == nullptr) return false;
  // std::less gives a total order over unrelated pointers.
  const std::less<const void*> before;
  return !before(value, begin) && before(value, begin + used_);
}

void TValueArena::DiscardUnusedBefore(const void* end) {
  const uint8_t* begin = block_.Data();
  if (begin == nullptr || !std::less_equal<const void*>()(begin, end)) return;
  const auto offset = static_cast<size_t>(static_cast<const uint8_t*>(end) - begin);
  block_.Discard(used_, std::min(offset, capacity_));
}

void TValueArena::Close() {
  closed_ = true;
  block_.Shrink(used_);
}

}  // namespace ruduv
