/*
 * Hands out large raw blocks of memory, choosing by size between an anonymous mapping and the C
 * heap. mapped_ records which was used, and Release, Shrink and Discard all test it. Mapped blocks
 * are rounded up to whole pages and advised toward huge pages, while heap blocks come from malloc.
 * A move hands the memory over and leaves the source empty, so only one object releases it.
 */
#include "store/big_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace ruduv {
namespace {

// One MiB: blocks of this size or more are mapped.
constexpr size_t kMapThreshold = size_t{1} << 20;

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

size_t RoundUpToPage(size_t bytes) {
  return (bytes + PageSize() - 1) / PageSize() * PageSize();
}

}  // namespace

TBigBlock::TBigBlock(size_t bytes) : size_(bytes) {
  if (bytes >= kMapThreshold) {
    const size_t length = RoundUpToPage(bytes);
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, length, MADV_HUGEPAGE);
    data_ = static_cast<uint8_t*>(p);
    mapped_ = length;
    return;
  }
  // malloc gets at least one byte so that a block of size 0 can still have a non-null pointer.
  data_ = static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes));
  if (data_ == nullptr) throw std::bad_alloc();
}

TBigBlock::~TBigBlock() {
  Release();
}

TBigBlock::TBigBlock(TBigBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

TBigBlock& TBigBlock::operator=(TBigBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void TBigBlock::Shrink(size_t bytes) {
  if (bytes >= size_) return;
  size_ = bytes;
  if (mapped_ == 0) return;
  // Only whole pages past the kept bytes are unmapped; with 4 KiB pages, keeping 5000 bytes keeps
  // 8192.
  const size_t keep = RoundUpToPage(bytes == 0 ? 1 : bytes);  // a mapping never goes empty
  if (keep < mapped_ && munmap(data_ + keep, mapped_ - keep) == 0) mapped_ = keep;
}

void TBigBlock::Discard(size_t from, size_t to) {
  // Giving back part of a huge page would split it.
  constexpr size_t kHugePage = size_t{2} << 20;
  if (mapped_ == 0) return;
  // from is rounded up and to is rounded down to huge-page bounds, so 1 MiB to 5 MiB discards only
  // 2 MiB to 4 MiB.
  from = (from + kHugePage - 1) / kHugePage * kHugePage;
  to = std::min(to, mapped_) / kHugePage * kHugePage;
  if (from < to) madvise(data_ + from, to - from, MADV_DONTNEED);
}

void TBigBlock::Release() {
  if (data_ == nullptr) return;
  if (mapped_ != 0) {
    munmap(data_, mapped_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace ruduv
