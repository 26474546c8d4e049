#include "store/table_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "format/password_check.h"
#include "store/progress.h"
#include "store/record_bytes.h"

namespace ruduv {
namespace {

constexpr size_t kFlushSize = 64 * 1024;
// Enciphered buffers are larger: each hand-over to the second thread costs
// a wake-up.
constexpr size_t kEncipheredFlushSize = 1024 * 1024;
constexpr size_t kMaxCommentLength = 32767;
constexpr uint8_t kCommentMarker = '*';

void WriteInt32At(TStream& stream, size_t position, int32_t value) {
  std::vector<uint8_t> bytes;
  PutInt32(bytes, value);
  stream.Seek(position);
  stream.Write(bytes.data(), bytes.size());
}

// The body goes out through a buffer; a protected body is enciphered on its
// way, with the cipher keyed once, so the bytes are enciphered whatever the
// stream does with them. The cipher is byte-serial: a second thread enciphers
// and writes each full buffer while the next one is filled, and an error of
// the stream reaches the caller at the next hand-over or at Flush.
class BodyWriter {
 public:
  BodyWriter(TStream& stream, TSapphire* cipher)
      : stream_(stream),
        cipher_(cipher),
        flushSize_(cipher != nullptr ? kEncipheredFlushSize : kFlushSize) {
    buffer_.reserve(flushSize_ * 2);
    if (cipher_ == nullptr) return;
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // No second thread to be had: the buffers go out in turn.
    }
  }
  ~BodyWriter() {
    if (!worker_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  BodyWriter(const BodyWriter&) = delete;
  BodyWriter& operator=(const BodyWriter&) = delete;

  std::vector<uint8_t>& buffer() { return buffer_; }
  void FlushIfFull() {
    if (buffer_.size() >= flushSize_) HandOver();
  }
  // Everything handed over or buffered is written when it returns.
  void Flush() {
    if (!buffer_.empty()) HandOver();
    if (!worker_.joinable()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !hasWork_; });
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Send(std::vector<uint8_t>& bytes) {
    if (cipher_ != nullptr) cipher_->Encipher(bytes.data(), bytes.size());
    stream_.Write(bytes.data(), bytes.size());
  }
  void HandOver() {
    if (!worker_.joinable()) {
      Send(buffer_);
      buffer_.clear();
      return;
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !hasWork_; });
      if (error_) std::rethrow_exception(error_);
      working_.swap(buffer_);
      hasWork_ = true;
    }
    changed_.notify_all();
    buffer_.clear();
  }
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return hasWork_ || quit_; });
      if (!hasWork_) return;
      lock.unlock();
      std::exception_ptr error;
      try {
        Send(working_);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      if (error && !error_) error_ = error;
      hasWork_ = false;
      changed_.notify_all();
    }
  }

  TStream& stream_;
  TSapphire* cipher_;
  const size_t flushSize_;
  std::vector<uint8_t> buffer_;
  // The worker's side, under the mutex.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint8_t> working_;
  bool hasWork_ = false;
  bool quit_ = false;
  std::exception_ptr error_;
  std::thread worker_;
};

}  // namespace

size_t WriteTableStream(TStream& stream, const TRuduvCursor& store, TSapphire& cipher) {
  const size_t start = stream.Position();
  const bool isProtected = !store.password.empty();

  std::vector<uint8_t> header;
  PutInt32(header, 0);  // total length, filled at the end
  header.push_back(isProtected ? 'P' : 'S');
  std::string bodyKey;
  if (isProtected) {
    uint8_t block[kCheckBlockSize];
    MakeCheckBlock(cipher, store.password, block, bodyKey);
    PutBytes(header, block, sizeof block);
  }
  const size_t countAt = header.size();
  PutInt32(header, 0);  // record count, filled at the end
  PutInt32(header, store.FieldCount());
  PutInt32(header, static_cast<int32_t>(store.descriptionSection.size()));
  PutBytes(header, store.descriptionSection.data(), store.descriptionSection.size());
  stream.Write(header.data(), header.size());

  if (isProtected) cipher.SetKey(bodyKey);
  BodyWriter body(stream, isProtected ? &cipher : nullptr);
  if (!store.comment.empty()) {
    const size_t length = std::min(store.comment.size(), kMaxCommentLength);
    std::vector<uint8_t>& out = body.buffer();
    out.push_back(kCommentMarker);
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    out.push_back(static_cast<uint8_t>(length >> 8));
    PutBytes(out, store.comment.data(), length);
  }

  const std::vector<TRecordEntry*>& entries = store.Entries();
  TProgressReporter progress(store.OnProgress);
  int32_t written = 0;
  for (size_t index = 0; index < entries.size(); ++index) {
    const TRecordEntry* entry = entries[index];
    if (entry->status != esDeleted && entry->status != esPurged && entry->data != nullptr) {
      std::vector<uint8_t>& out = body.buffer();
      const size_t at = out.size();
      PutRecordBytes(out, entry->data, store);
      // A first record that begins with the comment marker (a SmallStr of 42
      // characters or more, declared with an odd letter) would be read as a
      // comment: an empty comment block goes first.
      if (written == 0 && store.comment.empty() && out.size() > at && out[at] == kCommentMarker)
        out.insert(out.begin() + static_cast<ptrdiff_t>(at), {kCommentMarker, 0, 0});
      ++written;
      body.FlushIfFull();
    }
    progress.Report(static_cast<int64_t>(index) + 1, static_cast<int64_t>(entries.size()));
  }
  body.Flush();

  const size_t end = stream.Position();
  WriteInt32At(stream, start + countAt, written);
  WriteInt32At(stream, start, static_cast<int32_t>(end - start));
  stream.Seek(end);
  return end - start;
}

}  // namespace ruduv
