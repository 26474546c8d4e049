/*
 * Implements an in-memory stream over a byte vector and a write buffer that sits in front of any
 * stream. TBufferedWriter keeps its pending bytes after the target's position and flushes them
 * before any read or seek, so the target's contents and position stay consistent.
 */
#include "format/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace ruduv {

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // Seek allows a position at or past the end; reading there returns nothing.
  if (position_ >= bytes_.size()) return 0;
  const size_t n = std::min(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (position_ == bytes_.size()) {
    bytes_.insert(bytes_.end(), bytes, bytes + count);  // appending: no zero-fill first
  } else {
    // Writing past the end zero-fills the gap: size 4, position 10 and 2 bytes give size 12, with
    // bytes 4 to 9 zero.
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, bytes, count);
  }
  position_ += count;
}

void TMemoryStream::setSize(size_t size) {
  bytes_.resize(size);
  position_ = std::min(position_, size);
}

void TMemoryStream::Clear() {
  bytes_.clear();
  position_ = 0;
}

// --- TBufferedWriter ---------------------------------------------------------------

TBufferedWriter::TBufferedWriter(TStream& target, size_t capacity)
    : target_(target), capacity_(capacity) {
  buffer_.reserve(capacity);
}

size_t TBufferedWriter::Read(void* buffer, size_t count) {
  Flush();
  return target_.Read(buffer, count);
}

void TBufferedWriter::Write(const void* buffer, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // Example: with capacity 4096 and 4000 bytes pending, a 200-byte write flushes the 4000 and then
  // buffers the 200.
  if (buffer_.size() + count > capacity_) {
    Flush();
    // A write as large as the buffer gains nothing from it.
    if (count >= capacity_) {
      target_.Write(bytes, count);
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes, bytes + count);
}

void TBufferedWriter::Seek(size_t position) {
  Flush();
  target_.Seek(position);
}

size_t TBufferedWriter::Size() const {
  // Pending bytes may reach past the target's end, so the size is at least the buffered position.
  return std::max(target_.Size(), Position());
}

void TBufferedWriter::Flush() {
  if (buffer_.empty()) return;
  target_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

}  // namespace ruduv
