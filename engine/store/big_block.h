// Large blocks of memory for the entry pool, the value arena and a table file
// being read. Blocks of a megabyte or more are mapped from the system, so
// pages that a load never touches cost nothing and the tail can be given back,
// and they ask for huge pages: on the virtual machines measured, a page fault
// cost about as much for 2 MiB as for 4 KiB, and a new process read and held
// a million cards (344 MiB) in 0.36 s with them against about 2 s without.
// Where the system must first compact memory to find them, a load can take
// longer instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruduv {

class TBigBlock {
 public:
  TBigBlock() = default;
  // `bytes` of uninitialised memory; throws std::bad_alloc when there is none.
  explicit TBigBlock(size_t bytes);
  ~TBigBlock();
  TBigBlock(TBigBlock&& other) noexcept;
  TBigBlock& operator=(TBigBlock&& other) noexcept;
  TBigBlock(const TBigBlock&) = delete;
  TBigBlock& operator=(const TBigBlock&) = delete;

  uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  // Gives back what lies beyond the first `bytes` where the system allows it;
  // the memory does not move.
  void Shrink(size_t bytes);
  // Gives the system back the whole huge pages between `from` and `to`,
  // whose bytes are lost: reading them again finds zeros. A heap block keeps
  // its memory.
  void Discard(size_t from, size_t to);

 private:
  void Release();

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // bytes mapped from the system; 0 for a heap block
};

}  // namespace ruduv
