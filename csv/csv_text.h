// CSV as RFC 4180 writes it: fields separated by commas, records ended by CRLF,
// a field quoted when it holds a comma, a quote, a CR or an LF, with its quotes
// doubled. The reader takes CRLF or LF, and skips empty lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "csv_problem.h"

namespace ruduv::csv {

std::string CsvField(std::string_view text);
void WriteCsvRecord(std::ostream& out, const std::vector<std::string>& fields);

// Whether `text` is UTF-16 rather than UTF-8 (or ASCII), and in which byte
// order: it starts with UTF-16's byte order mark, or its first character is
// one byte and a NUL (little-endian) or a NUL and one byte (big-endian), as a
// header's first letter is in UTF-16.
enum class TUtf16 { None, LittleEndian, BigEndian };
TUtf16 Utf16Order(std::string_view text);

struct CsvRecord {
  int line = 0;  // the line it starts on, from 1
  // Each field's text; it points into the CSV text itself, or into the
  // record's own copy for a field whose quotes were doubled, and holds until
  // the next record is read into it.
  std::vector<std::string_view> fields;
  // The copies, by field (only those of `copied` are the record's), and which
  // fields point into them.
  std::vector<std::string> unescaped;
  std::vector<size_t> copied;
};

// Where a reader takes the bytes of a CSV a piece at a time (a file, csv_file.h).
class TCsvSource {
 public:
  virtual ~TCsvSource() = default;
  // The bytes there are, for telling how far the reading has come.
  virtual size_t Size() const = 0;
  // Up to `most` bytes into `into`: how many, 0 at the end.
  virtual size_t Read(char* into, size_t most) = 0;
  // The next Read starts at the first byte again.
  virtual void Rewind() = 0;
};

// Reads the records of a CSV text one after the other, without copying what
// it can point at (a UTF-8 byte order mark at the start is skipped). A text
// that is not CSV raises ECsvProblem (csv_problem.h) with the line.
//
// A text in memory is read in place. A source is read through a buffer that
// always holds the whole line a record starts on, up to its line end outside
// quotes (so a record is read exactly as in the whole text); the buffer grows
// for a longer line and is never more than the longest line and one piece.
class TCsvReader {
 public:
  explicit TCsvReader(std::string_view text);
  // Reads `source` from where it stands, `piece` bytes at a time (at least 4).
  explicit TCsvReader(TCsvSource& source, size_t piece = size_t{1} << 20);

  // The first bytes of the text (at least 2 when it has them), before any
  // byte order mark is skipped.
  std::string_view Beginning() const { return text_.substr(0, std::min<size_t>(text_.size(), 4)); }
  // The next record into `record`; false after the last one.
  bool Next(CsvRecord& record);
  // How far the reading has come: bytes read of `Size`.
  size_t Position() const { return before_ + i_; }
  size_t Size() const { return size_; }

 private:
  bool AtRecordEnd() const;
  // Makes the bytes at hand hold the line that starts at i_ whole.
  void HoldLine();
  // Moves the bytes from i_ on to the buffer's start and fills the rest.
  void ReadMore();
  [[noreturn]] void Fail(TCsvFault fault) const;

  std::string_view text_;  // the bytes at hand: the whole text, or the buffer's
  TCsvSource* source_ = nullptr;
  std::vector<char> buffer_;
  bool whole_ = true;  // text_ runs to the text's end
  size_t before_ = 0;  // bytes of the text before text_
  size_t size_ = 0;
  size_t i_ = 0;
  int line_ = 1;
};

}  // namespace ruduv::csv
