// What keeps a CSV from becoming records of a table: where it is (the line,
// and the column with its name as the header gives it) and what it is, with
// the details that each program needs to say it in its own language. The
// what() of ECsvProblem is the tool's English text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ruduv::csv {

enum class TCsvFault {
  // The text is not CSV.
  UnclosedQuote,   // a quoted field is not closed
  QuoteInField,    // a quote inside a field that is not quoted
  TextAfterQuote,  // a quoted field goes on after its closing quote
  // The text as a whole.
  Utf16,    // the text is UTF-16 (in the byte order `bigEndian` says), not UTF-8
  Changed,  // the file was written to while it was being read
  // The header.
  NoHeader,         // no header line
  UnknownColumn,    // the table has no field of the column's name
  DuplicateColumn,  // two columns name the same field
  // A row.
  ValueCount,  // `values` values for `columns` columns
  // A value, `value` (UTF-8), of its column's field.
  NotWholeNumber,
  OutOfRange,  // outside `low` to `high`
  NotBoolean,
  NotNumber,
  NotDate,
  NotTime,
  NotDateTime,
  BadCharacter,  // not UTF-8, or no Windows-1252 form, at byte `byte` (from 1)
  NulCharacter,
  TooLong,  // longer than `limit` characters
  NotBase64,
  NoValues,  // the field's type holds none
};

struct TCsvProblem {
  TCsvFault fault = TCsvFault::NoHeader;
  int line = 0;            // from 1; 0: the file as a whole
  int column = 0;          // from 1; 0: the line as a whole
  std::string columnName;  // as the header gives it (UTF-8)
  std::string value;       // the value's text (UTF-8)
  int64_t low = 0, high = 0;
  size_t byte = 0;
  size_t limit = 0;
  size_t values = 0, columns = 0;
  bool bigEndian = false;
};

// The problem as the tool reports it: "line 3, column 2 (Qta): '40000' is out
// of the range -32768 to 32767".
std::string DescribeInEnglish(const TCsvProblem& problem);

class ECsvProblem : public std::runtime_error {
 public:
  explicit ECsvProblem(TCsvProblem problem)
      : std::runtime_error(DescribeInEnglish(problem)), problem_(std::move(problem)) {}
  const TCsvProblem& Problem() const { return problem_; }

 private:
  TCsvProblem problem_;
};

}  // namespace ruduv::csv
