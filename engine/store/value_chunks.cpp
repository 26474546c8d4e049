#include "store/value_chunks.h"

#include <algorithm>
#include <functional>

namespace ruduv {
namespace {

constexpr size_t kFirstChunk = size_t{1} << 20;

}  // namespace

char* TValueChunks::Allocate(size_t bytes) {
  bytes = std::max<size_t>(bytes, 1);
  if (chunks_.empty() || bytes > chunks_.back().Size() - used_) {
    const size_t next = chunks_.empty() ? kFirstChunk : 2 * chunks_.back().Size();
    chunks_.emplace_back(std::max(next, bytes));
    used_ = 0;
  }
  char* value = reinterpret_cast<char*>(chunks_.back().Data()) + used_;
  used_ += bytes;
  return value;
}

bool TValueChunks::Contains(const void* value) const {
  // std::less gives a total order over unrelated pointers. The last chunks,
  // the largest, hold the most values.
  const std::less<const void*> before;
  for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend(); ++chunk)
    if (!before(value, chunk->Data()) && before(value, chunk->Data() + chunk->Size())) return true;
  return false;
}

}  // namespace ruduv
