#include "store/table_reader.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "base/messages.h"
#include "format/file_io.h"
#include "format/new_table.h"
#include "store/progress.h"
#include "store/record_data.h"

namespace ruduv {
namespace {

constexpr size_t kHeaderSize = 5;   // total length, kind
constexpr size_t kCountsSize = 12;  // N, F, D
constexpr int32_t kMaxBlobLength = 1073741823;
constexpr int kMaxDeclaredStringSize = 32767;

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

int16_t Int16At(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// A failure of the header or the description section: the load fails whatever
// the partial-open switch says.
struct LoadFailure {
  std::string text;
};

LoadFailure Corruption() {
  return LoadFailure{msg::kBufferCorruption};
}
LoadFailure SectionError() {
  return LoadFailure{msg::kDescriptionSection};
}

TFieldType TypeOfLetter(uint8_t letter) {
  switch (letter) {
    case 'a':
      return TFieldType::AutoInc;
    case 'b':
      return TFieldType::Boolean;
    case 'c':
      return TFieldType::Currency;
    case 'd':
      return TFieldType::Date;
    case 'f':
      return TFieldType::Double;
    case 'g':
      return TFieldType::Graphic;
    case 'i':
      return TFieldType::Integer;
    case 'l':
      return TFieldType::SmallInt;
    case 'm':
      return TFieldType::Memo;
    case 'o':
      return TFieldType::Blob;
    case 'r':
      return TFieldType::FmtMemo;
    case 's':
      return TFieldType::String;
    case 't':
      return TFieldType::DateTime;
    case 'v':
      return TFieldType::Time;
    default:
      return TFieldType::SmallStr;
  }
}

// One entry, "QUALIFIER.NAME L[digits]", without its separator.
TRuduvField ParseEntry(std::string_view entry) {
  const size_t space = entry.find(' ');
  if (space == std::string_view::npos || space + 1 == entry.size()) throw SectionError();
  const auto letter = static_cast<uint8_t>(entry[space + 1]);
  if (letter < '0') throw SectionError();  // would declare a negative size

  TRuduvField field;
  field.type = TypeOfLetter(letter);
  if (field.type == TFieldType::SmallStr) {
    field.declaredSize = static_cast<int16_t>(letter <= '9' ? letter - '0' : letter - 55);
  } else if (field.type == TFieldType::String) {
    const std::string_view digits = entry.substr(space + 2);
    int size = digits.empty() ? kDefaultStringSize : 0;
    for (char c : digits) {
      if (c < '0' || c > '9') throw SectionError();
      size = size * 10 + (c - '0');
      if (size > kMaxDeclaredStringSize) throw SectionError();
    }
    field.declaredSize = static_cast<int16_t>(size);
  }
  field.slotSize = static_cast<uint16_t>(SlotSize(field.type, field.declaredSize));
  field.rightAligned = IsRightAlignedType(field.type) ? 1 : 0;

  const std::string_view head = entry.substr(0, space);
  const size_t dot = head.find('.');
  if (dot == std::string_view::npos) {
    field.qualifier = kQualifier;
    field.name = head;
  } else {
    field.qualifier = head.substr(0, dot);
    field.name = head.substr(dot + 1);
  }
  return field;
}

// Deciphers a protected body on a second thread, a chunk at a time, while the
// records are read behind it: the cipher is byte-serial and the reading is
// not, so a protected load takes about as long as the cipher alone. Without a
// body to decipher every byte is ready.
class BodyDeciphering {
 public:
  BodyDeciphering() = default;
  BodyDeciphering(const BodyDeciphering&) = delete;
  BodyDeciphering& operator=(const BodyDeciphering&) = delete;
  ~BodyDeciphering() { Stop(); }

  // Deciphers bytes[begin, end) with `cipher`, keyed already.
  void Start(TSapphire& cipher, uint8_t* bytes, size_t begin, size_t end) {
    end_ = end;
    done_.store(begin);
    ready_ = begin;
    try {
      thread_ = std::thread([this, &cipher, bytes, begin] { Run(cipher, bytes, begin); });
    } catch (const std::system_error&) {
      Run(cipher, bytes, begin);  // no second thread to be had
    }
  }
  // Returns once the bytes before `end` (or the body's end) are deciphered.
  void Await(size_t end) {
    if (end <= ready_) return;
    end = std::min(end, end_);
    size_t done = done_.load(std::memory_order_acquire);
    while (done < end) {
      done_.wait(done, std::memory_order_acquire);
      done = done_.load(std::memory_order_acquire);
    }
    ready_ = done;
  }
  // Ends the work, done or not; the bytes are no longer touched afterwards.
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }

 private:
  static constexpr size_t kChunk = 256 * 1024;

  void Run(TSapphire& cipher, uint8_t* bytes, size_t at) {
    while (at < end_ && !stop_.load(std::memory_order_relaxed)) {
      const size_t count = std::min(kChunk, end_ - at);
      cipher.Decipher(bytes + at, count);
      at += count;
      done_.store(at, std::memory_order_release);
      done_.notify_all();
    }
  }

  std::thread thread_;
  std::atomic<size_t> done_{0};
  std::atomic<bool> stop_{false};
  size_t end_ = 0;
  size_t ready_ = std::numeric_limits<size_t>::max();
};

// What the record loop needs of a field, packed together.
struct FieldPlan {
  uint32_t offset;
  uint16_t maxLength;  // largest length byte for the in-record types
  TFieldType type;
};

// Reads the stream of `size` bytes at `bytes`. With `block` (which holds the
// stream) the loaded values take the place of the bytes read.
class TableReader {
 public:
  TableReader(uint8_t* bytes, size_t size, TRuduvCursor& store, TSapphire& cipher,
              const TPasswordResolver& resolvePassword, TBigBlock* block)
      : store_(store),
        cipher_(cipher),
        resolvePassword_(resolvePassword),
        bytes_(bytes),
        size_(size),
        block_(block) {}

  // Steps up to the records throw LoadFailure; the records set `error`.
  bool Run(std::string& error);
  // Releases the values of a record that was being read when an exception hit.
  void DropPendingRecord() {
    if (pending_) store_.FreeRecordData(record_.data());
    pending_ = false;
  }
  size_t Position() const { return pos_; }
  // No byte changes behind the caller's back after this.
  void StopDeciphering() { deciphering_.Stop(); }

 private:
  size_t Remaining() const { return size_ - pos_; }
  const uint8_t* Take(size_t count) {
    if (Remaining() < count) throw Corruption();
    deciphering_.Await(pos_ + count);
    const uint8_t* p = bytes_ + pos_;
    pos_ += count;
    return p;
  }

  void ReadSection(int32_t fieldCount, size_t length);
  void ReadComment();
  void ReadRecords(int32_t count, std::string& error);
  enum class Outcome { kComplete, kCutShort, kFailed };
  Outcome ReadRecord(int held, std::string& error);

  TRuduvCursor& store_;
  TSapphire& cipher_;
  const TPasswordResolver& resolvePassword_;
  uint8_t* const bytes_;
  const size_t size_;
  TBigBlock* block_;
  size_t pos_ = 0;
  bool protected_ = false;
  uint8_t checkBlock_[kCheckBlockSize] = {};
  std::vector<FieldPlan> plans_;
  std::vector<uint8_t> record_;
  std::vector<uint8_t> lengths_;  // of the record being read
  bool pending_ = false;  // record_ owns the values it holds
  BodyDeciphering deciphering_;
};

bool TableReader::Run(std::string& error) {
  error.clear();
  const uint8_t* header = Take(kHeaderSize);
  const uint8_t kind = header[4];
  if (kind == 'E') {
    const auto* text = reinterpret_cast<const char*>(bytes_ + pos_);
    error.assign(text, strnlen(text, Remaining()));
    pos_ = size_;
    return false;
  }
  if (kind == 'P') {
    protected_ = true;
    std::memcpy(checkBlock_, Take(kCheckBlockSize), kCheckBlockSize);
    if (!resolvePassword_ || !resolvePassword_(checkBlock_, store_.password))
      throw LoadFailure{msg::kInvalidPassword};
  }

  const uint8_t* counts = Take(kCountsSize);
  const int32_t recordCount = Int32At(counts);
  const int32_t fieldCount = Int32At(counts + 4);
  const int32_t sectionLength = Int32At(counts + 8);
  if (fieldCount < 0 || sectionLength < 0 || static_cast<size_t>(sectionLength) > Remaining())
    throw Corruption();
  ReadSection(fieldCount, static_cast<size_t>(sectionLength));

  if (protected_) {
    cipher_.SetKey(std::string_view(reinterpret_cast<const char*>(checkBlock_), kGuidTextSize));
    deciphering_.Start(cipher_, bytes_, pos_, size_);
  }
  // The comment is looked for even when the body is shorter than one record's
  // length bytes: a table with a comment and no records is written that way.
  deciphering_.Await(pos_ + 1);
  if (Remaining() > 0 && bytes_[pos_] == '*') ReadComment();

  ReadRecords(recordCount, error);
  if (!error.empty() && !store_.partialOpen) return false;
  if (error.empty()) store_.StartAutoInc();
  return true;
}

// F entries, each ended by 0x12, then 0x14; the end byte is not needed to
// read the entries. The section is kept to be written back as it is.
void TableReader::ReadSection(int32_t fieldCount, size_t length) {
  const auto* section = reinterpret_cast<const char*>(Take(length));
  const std::string_view text(section, length);
  std::vector<TRuduvField> fields;
  size_t at = 0;
  int64_t recordSize = 0;
  for (int32_t k = 0; k < fieldCount; ++k) {
    const size_t separator = text.find(static_cast<char>(kEntrySeparator), at);
    if (separator == std::string_view::npos || separator == at) throw SectionError();
    fields.push_back(ParseEntry(text.substr(at, separator - at)));
    recordSize += fields.back().slotSize;
    if (recordSize > std::numeric_limits<int32_t>::max()) throw SectionError();
    at = separator + 1;
  }
  for (TRuduvField& field : fields) store_.AddField(std::move(field));
  store_.descriptionSection.assign(text);

  plans_.reserve(fields.size());
  for (int k = 0; k < store_.FieldCount(); ++k) {
    const TRuduvField& field = *store_.FieldAt(k);
    const int maxLength = IsHeapType(field.type) ? 4
                          : field.type == TFieldType::SmallStr
                              ? field.slotSize - 1  // keeps its NUL
                              : field.slotSize;
    plans_.push_back(FieldPlan{static_cast<uint32_t>(field.offset),
                               static_cast<uint16_t>(maxLength), field.type});
  }
}

// '*', a 16-bit length, then the text.
void TableReader::ReadComment() {
  const uint8_t* head = Take(3);
  const int16_t length = Int16At(head + 1);
  if (length < 0) throw Corruption();
  store_.comment.assign(reinterpret_cast<const char*>(Take(static_cast<size_t>(length))),
                        static_cast<size_t>(length));
}

void TableReader::ReadRecords(int32_t count, std::string& error) {
  const auto fieldCount = plans_.size();
  // Every record takes at least its F length bytes, so the bytes left bound
  // what is worth reserving, whatever the header claims.
  size_t expected = 0;
  if (count > 0 && fieldCount > 0)
    expected = std::min(static_cast<size_t>(count), Remaining() / fieldCount);
  const bool inPlace = block_ != nullptr;
  if (inPlace)
    store_.BeginLoadInPlace(expected, std::move(*block_));
  else
    store_.BeginLoad(expected, Remaining());
  // Loaded in place, the values take less room than the bytes they came
  // from: what lies between them and the reading goes back as it grows.
  constexpr size_t kDiscardStep = size_t{16} << 20;
  size_t discardedAt = pos_;
  record_.assign(static_cast<size_t>(store_.RecordSize()), 0);
  lengths_.resize(fieldCount);

  TProgressReporter progress(store_.OnProgress);
  int held = 0;
  bool cutShort = false;
  // A record of no fields takes no bytes: nothing is read, and the count
  // check below reports the records that are missing.
  while (fieldCount > 0 && Remaining() >= fieldCount && held < count) {
    const Outcome outcome = ReadRecord(held, error);
    if (outcome == Outcome::kFailed) break;
    error.clear();
    if (store_.OnAcceptRecord && !store_.OnAcceptRecord(store_, record_.data())) {
      DropPendingRecord();
    } else {
      store_.AppendLoadedRecord(record_.data());
      pending_ = false;
      ++held;
    }
    progress.Report(held, count);
    if (inPlace && pos_ - discardedAt >= kDiscardStep) {
      store_.DiscardReadBytes(bytes_ + pos_);
      discardedAt = pos_;
    }
    if (outcome == Outcome::kCutShort) {
      cutShort = true;
      break;
    }
  }
  // Giving back the block's unused tail must not meet the deciphering.
  deciphering_.Stop();
  store_.EndLoad();

  if (!error.empty()) return;
  if (held != count && !store_.OnAcceptRecord)
    error = Format(msg::kRecordCountMismatch, {held, count});
  else if (cutShort)
    error = msg::kUnexpectedEnd;  // the last record lost its tail: the table is not whole
}

// One record: F length bytes, then the data of each field whose length byte
// is not 0. A record cut short by the end of the stream keeps the fields
// before the cut unless the cut falls in its first field.
TableReader::Outcome TableReader::ReadRecord(int held, std::string& error) {
  error = msg::kUnexpectedEnd;
  // Values loaded in place may cover the length bytes before they are read.
  const uint8_t* lengths = lengths_.data();
  deciphering_.Await(pos_ + plans_.size());
  std::memcpy(lengths_.data(), bytes_ + pos_, plans_.size());
  pos_ += plans_.size();
  uint8_t* record = record_.data();
  std::memset(record, 0, record_.size());
  pending_ = true;

  const auto fail = [&](const char* pattern, size_t field, long long length) {
    DropPendingRecord();
    error = Format(pattern, {store_.FieldAt(static_cast<int>(field))->name}, {length, held + 1});
    return Outcome::kFailed;
  };
  const auto cut = [&](size_t field) {
    pos_ = size_;
    if (field > 0) return Outcome::kCutShort;
    DropPendingRecord();
    return Outcome::kFailed;
  };

  for (size_t k = 0; k < plans_.size(); ++k) {
    const FieldPlan& plan = plans_[k];
    const uint8_t length = lengths[k];
    uint8_t* slot = record + plan.offset;
    if (IsHeapType(plan.type)) {
      if (length != 0 && length != 4) return fail(msg::kFieldWrongLength, k, length);
      if (length == 0) continue;
      if (Remaining() < 4) return cut(k);
      deciphering_.Await(pos_ + 4);
      const int32_t n = Int32At(bytes_ + pos_);
      pos_ += 4;
      if (plan.type == TFieldType::String) {
        if (n < 0 || n > kMaxStringLength) return fail(msg::kStringWrongLength, k, n);
        if (static_cast<size_t>(n) > Remaining()) return cut(k);
        deciphering_.Await(pos_ + static_cast<size_t>(n));
        char* text = store_.AllocLoadedValue(static_cast<size_t>(n) + 1);
        std::memmove(text, bytes_ + pos_, static_cast<size_t>(n));
        text[n] = '\0';
        StoreText(slot, text);
      } else {
        if (n < 0 || n > kMaxBlobLength) return fail(msg::kBlobWrongLength, k, n);
        if (static_cast<size_t>(n) > Remaining()) return cut(k);
        deciphering_.Await(pos_ + static_cast<size_t>(n));
        if (n > 0) {
          auto* block = reinterpret_cast<uint8_t*>(store_.AllocLoadedValue(static_cast<size_t>(n)));
          std::memmove(block, bytes_ + pos_, static_cast<size_t>(n));
          StoreBlob(slot, TBlobValue{block, n});
        }
      }
      pos_ += static_cast<size_t>(n);
    } else {
      if (length > plan.maxLength) return fail(msg::kFieldWrongLength, k, length);
      if (Remaining() < length) return cut(k);
      deciphering_.Await(pos_ + length);
      std::memcpy(slot, bytes_ + pos_, length);
      pos_ += length;
    }
  }
  return Outcome::kComplete;
}

bool Load(uint8_t* bytes, size_t size, TBigBlock* block, TRuduvCursor& store, TSapphire& cipher,
          const TPasswordResolver& resolvePassword, std::string& error, size_t& position) {
  TableReader reader(bytes, size, store, cipher, resolvePassword, block);
  const auto leave = [&] { position = reader.Position(); };
  // Every way out stops the deciphering before the store (which may own the
  // bytes) is cleared.
  bool loaded = false;
  try {
    loaded = reader.Run(error);
  } catch (const LoadFailure& failure) {
    reader.StopDeciphering();
    error = failure.text;
  } catch (...) {
    // Running out of memory, or a hook's own exception: the load ends, and the
    // caller, who knows which table it was, hears of it.
    reader.StopDeciphering();
    reader.DropPendingRecord();
    store.ClearStore(true);
    leave();
    throw;
  }
  reader.StopDeciphering();
  if (!loaded) store.ClearStore(true);
  leave();
  return loaded;
}

}  // namespace

bool LoadTableStream(TMemoryStream& stream, TRuduvCursor& store, TSapphire& cipher,
                     const TPasswordResolver& resolvePassword, std::string& error) {
  const size_t start = std::min(stream.Position(), stream.Size());
  size_t position = 0;
  const bool loaded = Load(stream.Data() + start, stream.Size() - start, nullptr, store, cipher,
                           resolvePassword, error, position);
  stream.Seek(start + position);
  return loaded;
}

TTableFileBytes ReadTableFile(const std::string& path) {
  TTableFileBytes file;
  file.size = ReadFileInto(
      path,
      [&file](size_t bytes) {
        file.block = TBigBlock(bytes);
        return file.block.Data();
      },
      &file.identity);
  return file;
}

bool LoadTableFile(TTableFileBytes file, TRuduvCursor& store, TSapphire& cipher,
                   const TPasswordResolver& resolvePassword, std::string& error) {
  size_t position = 0;
  return Load(file.block.Data(), file.size, &file.block, store, cipher, resolvePassword, error,
              position);
}

}  // namespace ruduv
