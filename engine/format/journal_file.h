// The journal file of a table's unsaved changes: which version of the table
// file it applies to, then entries appended one at a time, each checked as a
// whole so that an entry cut by a crash or damaged on the disk is found. What
// an entry says is its writer's (dataset/change_journal.h); here it is bytes.
//
// Layout (numbers little-endian; h = 36 plain, 76 protected):
//   0     8   "RUDUVJNL"
//   8     2   the layout's version, 1
//   10    1   kind: 'S' plain, 'P' protected
//   11    1   0
//   12    8   the table file's size
//   20    8   its modification time: seconds since 1970
//   28    4   and nanoseconds
//   32    4   the check of its bytes (TTableVersion)
//   36    40  'P' only: a password check block made with the table's
//             password (password_check.h)
//   h     4   CRC-32C of the h bytes before it
//   h+4   ... entries, each:
//         4   payload length L, 1 to 2^31 - 1
//         4   CRC-32C of the length's 4 bytes and the payload as stored
//         L   payload; in a protected journal enciphered with the key made of
//             the check block's GUID text, "#" and the entry's number in
//             decimal (the first is 1), so that no two entries share a key
//             and no byte of a card is in the clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format/password_check.h"
#include "format/sapphire.h"

namespace ruduv {

// Which version of a table file a journal applies to: its size, its
// modification time, and a CRC-32C of sixteen pieces of 16 KiB spread evenly
// from its first byte to its last (the whole file when it is smaller), which
// tells a file rewritten with the same size and time without reading it all.
struct TTableVersion {
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int32_t modifiedNanoseconds = 0;
  uint32_t check = 0;

  bool operator==(const TTableVersion&) const = default;
};

// The version of the table file at `path`; std::system_error naming it when
// it cannot be read.
TTableVersion TableVersionOf(const std::string& path);

// A file that cannot be read as a journal. what() is English; Fault() tells
// what is wrong, for a program that words it itself.
class EJournalError : public std::runtime_error {
 public:
  enum class TFault {
    NotAJournal,    // no journal's first bytes
    OtherVersion,   // a journal of another version of the layout
    Damaged,        // a header or an entry before the last that fails its check
    WrongPassword,  // a protected journal that the table's password does not open
    OtherFields,    // a journal of a table with other fields
  };
  explicit EJournalError(TFault fault);
  TFault Fault() const { return fault_; }

 private:
  TFault fault_;
};

struct TJournalContents {
  TTableVersion table;
  bool isProtected = false;
  // Every whole entry's payload, deciphered, in the order written.
  std::vector<std::vector<uint8_t>> entries;
  // Entries at the end that could not be read: a write that a crash cut, or
  // bytes that a power cut left unwritten (zeros to the end). 0 or 1.
  int unreadable = 0;
};

// Reads a journal's bytes; `password` opens a protected one (the table's).
// EJournalError when the bytes are not a journal, another version of it, damaged
// before their last entry, or protected with another password.
TJournalContents ReadJournal(const uint8_t* data, size_t size, std::string_view password);

// Writes a new journal at `path` for the table file at `tablePath`, protected
// with `password` when it is not empty. Entries are buffered by Append and
// written by Flush, which returns once they are on the disk (fdatasync); the
// first Flush makes the file, in a temporary file beside `path` (temporary_files.h)
// that takes the name `path` once its header and entries are on the disk, so
// the journal at `path` is whole or the one before. Every call goes through
// FileSystem() (file_system.h). A failed Flush raises std::system_error naming
// `path` and keeps what it could not write for the next Flush, which writes
// it again at the same place: the file never holds an entry after one missing.
class TJournalWriter {
 public:
  TJournalWriter(std::string path, std::string tablePath, std::string_view password);
  // Closes the file; a temporary file never named `path` is removed.
  ~TJournalWriter();
  TJournalWriter(const TJournalWriter&) = delete;
  TJournalWriter& operator=(const TJournalWriter&) = delete;

  const std::string& Path() const { return path_; }
  void Append(const uint8_t* payload, size_t size);
  void Flush();
  // Entries appended so far, written or not.
  int64_t EntryCount() const { return entries_; }
  // Bytes appended that no Flush has written yet.
  size_t Pending() const { return pending_.size(); }
  // Removes the journal (its temporary file before it was named), dropping
  // what was not written; std::system_error naming `path` when the name stays.
  // The writer is spent then: a new journal takes a new writer, and a new key.
  void Remove();

 private:
  void MakeFile();
  [[noreturn]] void Fail() const;

  std::string path_;
  std::string tablePath_;
  bool protected_ = false;
  uint8_t checkBlock_[kCheckBlockSize] = {};
  std::string entryKey_;  // the GUID text of the check block
  TSapphire cipher_;
  int64_t entries_ = 0;
  std::vector<uint8_t> pending_;
  std::string temporary_;
  int fd_ = -1;
  bool named_ = false;
  uint64_t written_ = 0;  // bytes of the file on the disk
};

}  // namespace ruduv
