#include "store/value_arena.h"

#include <functional>

namespace ruduv {

char* ValueArena::Allocate(size_t bytes) {
  if (closed_ || bytes > capacity_ - used_) return nullptr;
  if (block_.data() == nullptr) block_ = BigBlock(capacity_);
  char* value = reinterpret_cast<char*>(block_.data()) + used_;
  used_ += bytes;
  return value;
}

bool ValueArena::Contains(const void* value) const {
  const uint8_t* begin = block_.data();
  if (begin == nullptr) return false;
  // std::less gives a total order over unrelated pointers.
  const std::less<const void*> before;
  return !before(value, begin) && before(value, begin + used_);
}

void ValueArena::Close() {
  closed_ = true;
  block_.Shrink(used_);
}

}  // namespace ruduv
