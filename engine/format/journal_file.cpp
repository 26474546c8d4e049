/*
 * Reads and writes the journal of a table's unsaved changes and fingerprints the table file it
 * belongs to. TableVersionOf reads the table's size, modification time and a CRC-32C of sampled
 * pieces; the writer stores that version in the header, and ReadJournal hands it back so the
 * caller can compare. ReadJournal checks the header, opens a protected journal with the password,
 * then walks the entries and tolerates only a cut or zeroed tail. TJournalWriter buffers
 * enciphered, checked entries in pending_, and its first Flush builds the header and a temporary
 * file. Each Flush writes at written_, syncs, and renames the temporary to the journal's path
 * once.
 */
#include "format/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "format/crc32c.h"
#include "format/file_io.h"
#include "format/file_system.h"
#include "format/temporary_files.h"

namespace ruduv {
namespace {

// The first 8 bytes of every journal; ReadJournal tells a non-journal by them alone.
constexpr char kMagic[8] = {'R', 'U', 'D', 'U', 'V', 'J', 'N', 'L'};
constexpr uint16_t kLayoutVersion = 1;
// Byte offsets into the header; 36 plain bytes run from the magic through the table's CRC, before
// the check block and the header CRC.
constexpr size_t kVersionAt = 8;
constexpr size_t kKindAt = 10;
constexpr size_t kTableAt = 12;
constexpr size_t kPlainHeaderSize = 36;
// An entry's head is its 4-byte length followed by its 4-byte CRC.
constexpr size_t kEntryHeadSize = 8;
constexpr uint32_t kMaxPayload = 0x7FFFFFFF;

// Files of at most 16 × 16 KiB = 256 KiB are checked whole; larger ones are checked by 16 sampled
// pieces.
constexpr size_t kPieces = 16;
constexpr size_t kPieceSize = 16 * 1024;

// Appends the low `bytes` bytes of `value`, lowest first: 0x0102 with 2 bytes gives 02 01.
void PutLittle(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

uint64_t LittleAt(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int k = 0; k < bytes; ++k) value |= uint64_t{p[k]} << (8 * k);
  return value;
}

// The cipher key of one entry, for example the GUID text followed by "#3" for the third entry;
// both reader and writer number from 1.
std::string EntryKey(const std::string& guid, int64_t number) {
  return guid + "#" + std::to_string(number);
}

const char* FaultText(EJournalError::TFault fault) {
  using TFault = EJournalError::TFault;
  switch (fault) {
    case TFault::NotAJournal:
      return "The file is not a journal";
    case TFault::OtherVersion:
      return "The journal was written by another version of the program";
    case TFault::Damaged:
      return "The journal is damaged";
    case TFault::WrongPassword:
      return "The journal's password is not the table's";
    case TFault::OtherFields:
      return "The journal's table has other fields";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

// Reads the current errno, so it must come straight after the failing call.
[[noreturn]] void FailOn(const std::string& path) {
  throw std::system_error(errno, std::generic_category(), path);
}

// Loops over short reads and retries on EINTR. At end of file it stops and leaves the rest of the
// buffer as the caller filled it, so a shrunken file changes the CRC instead of failing.
void ReadAt(int fd, uint8_t* data, size_t size, uint64_t offset, const std::string& path) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) FailOn(path);
    if (got == 0) return;  // the file shrank meanwhile: the check says so
    data += got;
    size -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
}

}  // namespace

TTableVersion TableVersionOf(const std::string& path) {
  TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) FailOn(path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) FailOn(path);
  TTableVersion version;
  version.size = static_cast<int64_t>(info.st_size);
  version.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  version.modifiedNanoseconds = static_cast<int32_t>(info.st_mtim.tv_nsec);
  // A negative size is clamped to 0, which takes the whole-file path with an empty buffer.
  const auto size = static_cast<uint64_t>(std::max<int64_t>(version.size, 0));
  std::vector<uint8_t> piece(kPieceSize);
  uint32_t check = 0;
  if (size <= kPieces * kPieceSize) {
    piece.assign(size, 0);
    ReadAt(fd.get(), piece.data(), piece.size(), 0, path);
    check = Crc32c(piece.data(), piece.size());
  } else {
    // Worked example: for 1,000,000 bytes the stride is (1,000,000 − 16,384) / 15 = 65,574. Pieces
    // start at 0, 65,574 and so on up to 918,036, and the last one starts at 983,616 so that it
    // ends on the final byte. Above 256 KiB the stride is at least 16,384, so pieces never
    // overlap.
    const uint64_t stride = (size - kPieceSize) / (kPieces - 1);
    for (size_t k = 0; k < kPieces; ++k) {
      const uint64_t at = k + 1 == kPieces ? size - kPieceSize : k * stride;
      // Zeroed before each read because ReadAt may stop short and would otherwise leave bytes of
      // the previous piece.
      std::fill(piece.begin(), piece.end(), 0);
      ReadAt(fd.get(), piece.data(), piece.size(), at, path);
      // Each piece continues the running CRC, so the order of the pieces matters.
      check = Crc32c(piece.data(), piece.size(), check);
    }
  }
  version.check = check;
  return version;
}

EJournalError::EJournalError(TFault fault) : std::runtime_error(FaultText(fault)), fault_(fault) {}

// --- Reading --------------------------------------------------------------------

TJournalContents ReadJournal(const uint8_t* data, size_t size, std::string_view password) {
  using TFault = EJournalError::TFault;
  // The magic is checked first, so any short or foreign file reports NotAJournal rather than
  // Damaged.
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    throw EJournalError(TFault::NotAJournal);
  // Too short to hold the version counts as Damaged; a readable version other than 1 counts as
  // OtherVersion.
  if (size < kVersionAt + 2 || LittleAt(data + kVersionAt, 2) != kLayoutVersion)
    throw EJournalError(size < kVersionAt + 2 ? TFault::Damaged : TFault::OtherVersion);
  if (size < kPlainHeaderSize) throw EJournalError(TFault::Damaged);
  TJournalContents contents;
  const uint8_t kind = data[kKindAt];
  if ((kind != 'S' && kind != 'P') || data[kKindAt + 1] != 0) throw EJournalError(TFault::Damaged);
  contents.isProtected = kind == 'P';
  // 36 bytes, or 76 when the 40-byte check block follows.
  const size_t headerSize = kPlainHeaderSize + (contents.isProtected ? kCheckBlockSize : 0);
  // The header CRC covers all headerSize bytes, check block included, and is stored right after
  // them.
  if (size < headerSize + 4 || Crc32c(data, headerSize) != LittleAt(data + headerSize, 4))
    throw EJournalError(TFault::Damaged);
  const uint8_t* table = data + kTableAt;
  contents.table.size = static_cast<int64_t>(LittleAt(table, 8));
  contents.table.modifiedSeconds = static_cast<int64_t>(LittleAt(table + 8, 8));
  contents.table.modifiedNanoseconds = static_cast<int32_t>(LittleAt(table + 16, 4));
  contents.table.check = static_cast<uint32_t>(LittleAt(table + 20, 4));

  TSapphire cipher;
  std::string guid;
  if (contents.isProtected) {
    uint8_t block[kCheckBlockSize];
    std::memcpy(block, data + kPlainHeaderSize, sizeof block);
    // On success TryPassword replaces the block with its deciphered form, whose first 38 bytes are
    // the GUID text that keys the entries.
    if (!TryPassword(cipher, block, password)) throw EJournalError(TFault::WrongPassword);
    guid.assign(reinterpret_cast<const char*>(block), kGuidTextSize);
  }

  // The first entry follows the 4-byte header CRC.
  size_t at = headerSize + 4;
  // The rest from `from` on is what a cut or a power cut leaves: one entry
  // that runs to the end of the file, or zeros.
  const auto isTail = [&](size_t from, size_t entryEnd) {
    return entryEnd >= size ||
           std::all_of(data + from, data + size, [](uint8_t b) { return b == 0; });
  };
  // Every entry is either read whole, or ends the loop as the single unreadable tail, or makes the
  // whole read fail as Damaged.
  while (at < size) {
    const size_t left = size - at;
    // Fewer than 8 bytes cannot hold an entry's head; they are taken as a cut write without
    // checking their value.
    if (left < kEntryHeadSize) {
      contents.unreadable = 1;
      break;
    }
    const auto length = static_cast<uint32_t>(LittleAt(data + at, 4));
    const auto crc = static_cast<uint32_t>(LittleAt(data + at + 4, 4));
    // Example: at 80 with size 100, left is 20 and at most 12 payload bytes remain. A length of 15
    // does not fit, so entryEnd becomes size and the entry is treated as a tail running to the
    // end.
    const bool fits = length >= 1 && length <= kMaxPayload && length <= left - kEntryHeadSize;
    const size_t entryEnd = fits ? at + kEntryHeadSize + length : size;
    // The CRC chains the length's 4 bytes into the payload's CRC, exactly as Append computes it.
    if (!fits || Crc32c(data + at + kEntryHeadSize, length, Crc32c(data + at, 4)) != crc) {
      // A bad entry followed by anything other than zeros lies before the last entry, so the
      // journal is Damaged.
      if (!isTail(at, entryEnd)) throw EJournalError(TFault::Damaged);
      contents.unreadable = 1;
      break;
    }
    std::vector<uint8_t> payload(data + at + kEntryHeadSize, data + entryEnd);
    if (contents.isProtected) {
      // Rekeying resets the cipher's state for each entry, so entries decipher independently of
      // one another; the number is the count read so far plus 1.
      cipher.SetKey(EntryKey(guid, static_cast<int64_t>(contents.entries.size()) + 1));
      cipher.Decipher(payload.data(), payload.size());
    }
    contents.entries.push_back(std::move(payload));
    at = entryEnd;
  }
  return contents;
}

// --- Writing --------------------------------------------------------------------

TJournalWriter::TJournalWriter(std::string path, std::string tablePath, std::string_view password)
    : path_(std::move(path)), tablePath_(std::move(tablePath)), protected_(!password.empty()) {
  // Produces the check block for the header and, in entryKey_, the GUID text that keys every
  // entry.
  if (protected_) MakeCheckBlock(cipher_, password, checkBlock_, entryKey_);
}

TJournalWriter::~TJournalWriter() {
  if (fd_ >= 0) FileSystem().Close(fd_);
  // An unnamed temporary holds no journal yet, so it is removed rather than left beside `path`.
  if (!named_ && !temporary_.empty()) FileSystem().Remove(temporary_);
}

// Lays out the entry head with the CRC left as a placeholder, copies the payload in, enciphers it
// in place, then fills in the CRC over the stored bytes.
void TJournalWriter::Append(const uint8_t* payload, size_t size) {
  const size_t at = pending_.size();
  PutLittle(pending_, size, 4);
  PutLittle(pending_, 0, 4);  // the CRC, once the payload is stored
  pending_.insert(pending_.end(), payload, payload + size);
  // Incremented before the key is made, so the first entry is number 1, matching ReadJournal.
  ++entries_;
  // Taken after the insert because the insert may reallocate pending_.
  uint8_t* stored = pending_.data() + at + kEntryHeadSize;
  if (protected_) {
    cipher_.SetKey(EntryKey(entryKey_, entries_));
    cipher_.Encipher(stored, size);
  }
  const uint32_t crc = Crc32c(stored, size, Crc32c(pending_.data() + at, 4));
  for (int k = 0; k < 4; ++k)
    pending_[at + 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(crc >> (8 * k));
}

void TJournalWriter::MakeFile() {
  std::vector<uint8_t> header(kMagic, kMagic + sizeof kMagic);
  PutLittle(header, kLayoutVersion, 2);
  header.push_back(protected_ ? 'P' : 'S');
  header.push_back(0);
  // The table version is sampled at the first Flush, not at construction.
  const TTableVersion table = TableVersionOf(tablePath_);
  PutLittle(header, static_cast<uint64_t>(table.size), 8);
  PutLittle(header, static_cast<uint64_t>(table.modifiedSeconds), 8);
  PutLittle(header, static_cast<uint32_t>(table.modifiedNanoseconds), 4);
  PutLittle(header, table.check, 4);
  if (protected_) header.insert(header.end(), checkBlock_, checkBlock_ + kCheckBlockSize);
  PutLittle(header, Crc32c(header.data(), header.size()), 4);

  RemoveStaleTemporaryFiles(path_);
  std::string name = TemporaryFileTemplate(path_);
  const int fd = FileSystem().CreateTemporary(name);
  // fd_ and the header are set only after success, so a failed attempt is repeated whole by the
  // next Flush without a duplicate header.
  if (fd < 0) Fail();
  fd_ = fd;
  temporary_ = std::move(name);
  // Placed before any entries already pending, so the first write puts the header at offset 0.
  pending_.insert(pending_.begin(), header.begin(), header.end());
}

void TJournalWriter::Flush() {
  if (fd_ < 0) MakeFile();
  size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t wrote =
        FileSystem().WriteAt(fd_, pending_.data() + done, pending_.size() - done, written_ + done);
    if (wrote < 0 && errno == EINTR) continue;
    // Throws with pending_ and written_ unchanged, so nothing is lost and no gap is left.
    if (wrote < 0) Fail();
    done += static_cast<size_t>(wrote);
  }
  // Synced before written_ moves on and before the rename, so the journal's name only ever shows
  // synced bytes.
  if (FileSystem().DataSync(fd_) != 0) Fail();
  written_ += pending_.size();
  pending_.clear();
  if (named_) return;
  // The rename happens only on the first successful Flush; later Flushes keep writing through the
  // same descriptor.
  if (FileSystem().Rename(temporary_, path_) != 0) Fail();
  named_ = true;
  // Makes the rename itself durable.
  SyncDirectoryOf(path_);
}

void TJournalWriter::Remove() {
  pending_.clear();
  if (fd_ >= 0) FileSystem().Close(fd_);
  fd_ = -1;
  if (temporary_.empty()) return;
  // Once renamed, the journal lives at `path`, not under the temporary name.
  const std::string& name = named_ ? path_ : temporary_;
  // A name already gone counts as removed.
  if (FileSystem().Remove(name) != 0 && errno != ENOENT) Fail();
  temporary_.clear();
  // With temporary_ cleared, the destructor has nothing left to remove.
  named_ = false;
  SyncDirectoryOf(path_);
}

void TJournalWriter::Fail() const {
  throw std::system_error(errno, std::generic_category(), path_);
}

}  // namespace ruduv
