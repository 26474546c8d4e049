// Byte streams with a position: the table stream reader and writer work on
// them, the table component hands them around. TMemoryStream is a growable
// contiguous block; TBufferedWriter gathers small writes into large ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ruduv {

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to `count` bytes at the position; returns how many were read.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes `count` bytes at the position, growing the stream as needed.
  virtual void Write(const void* buffer, size_t count) = 0;
  virtual void Seek(size_t position) = 0;
  virtual size_t Position() const = 0;
  virtual size_t Size() const = 0;
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  void Seek(size_t position) override { position_ = position; }
  size_t Position() const override { return position_; }
  size_t Size() const override { return bytes_.size(); }

  // Makes room for `capacity` bytes without changing the size.
  void Reserve(size_t capacity) { bytes_.reserve(capacity); }
  // Sets the size; new bytes are zero. The position is kept within the size.
  void setSize(size_t size);
  void Clear();

  uint8_t* Data() { return bytes_.data(); }
  const uint8_t* Data() const { return bytes_.data(); }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

// Writes to `target` through a buffer of `capacity` bytes, so the target sees
// few large writes: a full buffer goes out at once, the rest at Flush, or
// before a seek or a read. Nothing is written by the destructor: bytes not
// flushed are dropped, so an error of the target reaches only the caller of
// Write, Seek or Flush.
class TBufferedWriter : public TStream {
 public:
  TBufferedWriter(TStream& target, size_t capacity);

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  void Seek(size_t position) override;
  size_t Position() const override { return target_.Position() + buffer_.size(); }
  size_t Size() const override;
  void Flush();

 private:
  TStream& target_;
  size_t capacity_;
  std::vector<uint8_t> buffer_;
};

}  // namespace ruduv
