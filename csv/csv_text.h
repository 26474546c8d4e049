// CSV as RFC 4180 writes it: fields separated by commas, records ended by CRLF,
// a field quoted when it holds a comma, a quote, a CR or an LF, with its quotes
// doubled. The reader takes CRLF or LF, and skips empty lines.
#pragma once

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

// Reads the records of a CSV text one after the other, without copying what
// it can point at (a UTF-8 byte order mark at the start is skipped). A text
// that is not CSV raises ECsvProblem (csv_problem.h) with the line.
class TCsvReader {
 public:
  explicit TCsvReader(std::string_view text);

  // The next record into `record`; false after the last one.
  bool Next(CsvRecord& record);
  // How far the reading has come: bytes read of `Size`.
  size_t Position() const { return i_; }
  size_t Size() const { return text_.size(); }

 private:
  bool AtRecordEnd() const;
  [[noreturn]] void Fail(TCsvFault fault) const;

  std::string_view text_;
  size_t i_ = 0;
  int line_ = 1;
};

}  // namespace ruduv::csv
