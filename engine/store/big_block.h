// Large blocks of memory for the entry pool and the value arena. Blocks of a
// megabyte or more are mapped from the system, so pages that a load never
// touches cost nothing and the tail can be given back. They are not marked
// for huge pages: where the system compacts memory for them on demand, the
// first load of a big table took three times as long.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruduv {

class BigBlock {
 public:
  BigBlock() = default;
  // `bytes` of uninitialised memory; throws std::bad_alloc when there is none.
  explicit BigBlock(size_t bytes);
  ~BigBlock();
  BigBlock(BigBlock&& other) noexcept;
  BigBlock& operator=(BigBlock&& other) noexcept;
  BigBlock(const BigBlock&) = delete;
  BigBlock& operator=(const BigBlock&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // Gives back what lies beyond the first `bytes` where the system allows it;
  // the memory does not move.
  void Shrink(size_t bytes);

 private:
  void Release();

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // bytes mapped from the system; 0 for a heap block
};

}  // namespace ruduv
