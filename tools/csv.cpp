/*
 * Writes and reads CSV. On output, each field is quoted only when it needs quoting, and records
 * are joined with commas and ended by CRLF. ReadCsv walks the text once, keeping an index and a
 * line counter, and throws CsvError with the current line on malformed input.
 */
#include "csv.h"

namespace ruduv::tool {

std::string CsvField(std::string_view text) {
  // A field without a comma, quote, CR or LF is written as it is, so Barolo stays Barolo, while
  // a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void WriteCsvRecord(std::ostream& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    out << CsvField(fields[i]);
  }
  out << "\r\n";
}

std::vector<CsvRecord> ReadCsv(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CsvRecord> records;
  int line = 1;
  size_t i = 0;
  const auto fail = [&](const std::string& what) {
    throw CsvError("line " + std::to_string(line) + ": " + what);
  };
  while (i < text.size()) {
    // An empty line is no record.
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      i += text[i] == '\r' ? 2 : 1;
      ++line;
      continue;
    }
    CsvRecord record;
    record.line = line;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        const int opened = line;
        for (++i;; ++i) {
          if (i >= text.size()) {
            // An unclosed quote is reported at the line where it opened, not where the text ends.
            line = opened;
            fail("a quoted field is not closed");
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          // An LF inside quotes stays in the field and still counts a line, so later records keep
          // true line numbers.
          if (text[i] == '\n') ++line;
          field += text[i];
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
            !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
          fail("a quoted field goes on after its closing quote");
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n' &&
               !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
          if (text[i] == '"') fail("a quote inside a field that is not quoted");
          field += text[i++];
        }
      }
      record.fields.push_back(std::move(field));
      // A comma at the very end of a line gives a last, empty field: "a," reads as "a" and "".
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    // Only a CRLF or an LF can stop the field loop here, so this skips 2 or 1 bytes; at the end of
    // the text there is nothing to skip.
    if (i < text.size()) {
      i += text[i] == '\r' ? 2 : 1;
      ++line;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace ruduv::tool
