/*
 * Builds the English text of a TCsvProblem, which ECsvProblem uses as its what().
 * DescribeInEnglish chooses by fault: syntax and value-count faults begin with the line, faults of
 * the whole text or of the header name no line, and each value fault gets its line, column and
 * name before ValueReason says what is wrong with the value.
 */
#include "csv_problem.h"

namespace ruduv::csv {
namespace {

std::string Quoted(const std::string& text) {
  // The text is put between single quotes as it is; quotes inside it are not escaped.
  return "'" + text + "'";
}

// "1 value", "2 values".
std::string Counted(size_t count, const std::string& noun) {
  // A count of 0 also takes the plural: "0 values".
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// What is wrong with a value, after "line L, column C (NAME): ".
std::string ValueReason(const TCsvProblem& p) {
  switch (p.fault) {
    case TCsvFault::NotWholeNumber:
      return Quoted(p.value) + " is not a whole number";
    case TCsvFault::OutOfRange:
      return Quoted(p.value) + " is out of the range " + std::to_string(p.low) + " to " +
             std::to_string(p.high);
    case TCsvFault::NotBoolean:
      return Quoted(p.value) + " is not true or false";
    case TCsvFault::NotNumber:
      return Quoted(p.value) + " is not a number";
    case TCsvFault::NotDate:
      return Quoted(p.value) + " is not a date (YYYY-MM-DD)";
    case TCsvFault::NotTime:
      return Quoted(p.value) + " is not a time (HH:MM:SS.mmm)";
    case TCsvFault::NotDateTime:
      return Quoted(p.value) + " is not a date and time (YYYY-MM-DDTHH:MM:SS.mmm)";
    case TCsvFault::BadCharacter:
      // The byte is counted from 1 within the value.
      return "the character at byte " + std::to_string(p.byte) +
             " is not valid UTF-8 or has no Windows-1252 form";
    case TCsvFault::NulCharacter:
      return "the text holds a NUL character";
    case TCsvFault::TooLong:
      return "the text is longer than " + Counted(p.limit, "character");
    case TCsvFault::NotBase64:
      return "the value is not base64";
    default:
      // Reached by NoValues and by any fault not listed above.
      return "the field's type holds no values";
  }
}

}  // namespace

std::string DescribeInEnglish(const TCsvProblem& p) {
  const std::string line = "line " + std::to_string(p.line) + ": ";
  switch (p.fault) {
    case TCsvFault::UnclosedQuote:
      return line + "a quoted field is not closed";
    case TCsvFault::QuoteInField:
      return line + "a quote inside a field that is not quoted";
    case TCsvFault::TextAfterQuote:
      return line + "a quoted field goes on after its closing quote";
    case TCsvFault::Utf16:
      // The text as a whole, so no line is given.
      return std::string("the text is UTF-16 (") + (p.bigEndian ? "big" : "little") +
             "-endian), not UTF-8: save it as UTF-8 and import it again";
    case TCsvFault::Changed:
      return "the file changed while it was being read";
    case TCsvFault::NoHeader:
      return "no header line";
    case TCsvFault::UnknownColumn:
      // No line is given, although ReadHeader sets the header's line in the problem.
      return "unknown column " + Quoted(p.columnName) + ": the table has no such field";
    case TCsvFault::DuplicateColumn:
      return "column " + Quoted(p.columnName) + " is given twice";
    case TCsvFault::ValueCount:
      return line + Counted(p.values, "value") + " for " + Counted(p.columns, "column");
    default:
      return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + " (" +
             p.columnName + "): " + ValueReason(p);
  }
}

}  // namespace ruduv::csv
