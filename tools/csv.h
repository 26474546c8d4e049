// CSV as RFC 4180 writes it: fields separated by commas, records ended by CRLF,
// a field quoted when it holds a comma, a quote, a CR or an LF, with its quotes
// doubled. The reader takes CRLF or LF, and skips empty lines.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ruduv::tool {

std::string CsvField(std::string_view text);
void WriteCsvRecord(std::ostream& out, const std::vector<std::string>& fields);

struct CsvRecord {
  int line = 0;  // the line it starts on, from 1
  std::vector<std::string> fields;
};

// A text that is not CSV: the line, and what is wrong.
class CsvError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every record of `text` (a UTF-8 byte order mark at the start is skipped).
std::vector<CsvRecord> ReadCsv(std::string_view text);

}  // namespace ruduv::tool
