// Value texts of the form the tool prints (value_text.h) read back as values
// of a field, for import: whole numbers, numbers in the C form ("13.5",
// "1e-7"), true/false, YYYY-MM-DD, HH:MM:SS[.mmm], YYYY-MM-DD[THH:MM:SS[.mmm]],
// texts as UTF-8, BLOB and Graphic values in base64. An empty text is null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "csv_problem.h"
#include "store/field_descriptor.h"

namespace ruduv::csv {

struct ParsedValue {
  bool null = true;
  int64_t integer = 0;  // SmallInt, Integer, Boolean (0 or -1), Date (day number), Time (ms)
  double real = 0;      // Double, Currency, DateTime (stored form)
  std::string bytes;    // SmallStr, String, Memo, FmtMemo (Windows-1252), BLOB, Graphic
};

// Reads `utf8` as a value of `field` into `value` (whose text buffer is
// reused); false when the text is not one, or is one the field cannot hold (out
// of range, too long, a character without a Windows-1252 form), with the
// fault, the value and its details set in `problem`.
bool ParseValue(const TRuduvField& field, std::string_view utf8, ParsedValue& value,
                TCsvProblem& problem);

// Strict base64 (RFC 4648, with padding); false for anything else.
bool DecodeBase64(std::string_view text, std::string& bytes);

}  // namespace ruduv::csv
