#include "csv_text.h"

namespace ruduv::csv {

std::string CsvField(std::string_view text) {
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

TUtf16 Utf16Order(std::string_view text) {
  if (text.size() < 2) return TUtf16::None;
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text[1]);
  if (first == 0xFF && second == 0xFE) return TUtf16::LittleEndian;
  if (first == 0xFE && second == 0xFF) return TUtf16::BigEndian;
  if (first != 0 && second == 0) return TUtf16::LittleEndian;
  if (first == 0 && second != 0) return TUtf16::BigEndian;
  return TUtf16::None;
}

TCsvReader::TCsvReader(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
}

// At a line end or the end of the text.
bool TCsvReader::AtRecordEnd() const {
  return i_ >= text_.size() || text_[i_] == '\n' ||
         (text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n');
}

void TCsvReader::Fail(TCsvFault fault) const {
  TCsvProblem problem;
  problem.fault = fault;
  problem.line = line_;
  throw ECsvProblem(std::move(problem));
}

bool TCsvReader::Next(CsvRecord& record) {
  // An empty line is no record.
  while (i_ < text_.size() && (text_[i_] == '\n' || (text_[i_] == '\r' && i_ + 1 < text_.size() &&
                                                     text_[i_ + 1] == '\n'))) {
    i_ += text_[i_] == '\r' ? 2 : 1;
    ++line_;
  }
  if (i_ >= text_.size()) return false;
  record.line = line_;
  record.copied.clear();
  size_t count = 0;
  for (;;) {
    if (record.fields.size() <= count) record.fields.emplace_back();
    if (record.unescaped.size() <= count) record.unescaped.emplace_back();
    std::string_view& field = record.fields[count];
    if (i_ < text_.size() && text_[i_] == '"') {
      const int opened = line_;
      const size_t start = ++i_;
      bool doubled = false;
      for (;; ++i_) {
        if (i_ >= text_.size()) {
          line_ = opened;
          Fail(TCsvFault::UnclosedQuote);
        }
        if (text_[i_] == '"') {
          if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
            doubled = true;
            ++i_;
            continue;
          }
          break;
        }
        if (text_[i_] == '\n') ++line_;
      }
      field = text_.substr(start, i_ - start);
      ++i_;
      if (doubled) {
        std::string& copy = record.unescaped[count];
        copy.clear();
        for (size_t k = 0; k < field.size(); ++k) {
          copy += field[k];
          if (field[k] == '"') ++k;
        }
        // The view is taken once the record is whole: a wider record grows
        // `unescaped`, which moves the strings (a short one's text lives
        // inside the string itself).
        record.copied.push_back(count);
      }
      if (!AtRecordEnd() && text_[i_] != ',') Fail(TCsvFault::TextAfterQuote);
    } else {
      const size_t start = i_;
      while (!AtRecordEnd() && text_[i_] != ',') {
        if (text_[i_] == '"') Fail(TCsvFault::QuoteInField);
        ++i_;
      }
      field = text_.substr(start, i_ - start);
    }
    ++count;
    if (i_ < text_.size() && text_[i_] == ',') {
      ++i_;
      continue;
    }
    break;
  }
  record.fields.resize(count);
  for (const size_t k : record.copied) record.fields[k] = record.unescaped[k];
  if (i_ < text_.size()) {
    i_ += text_[i_] == '\r' ? 2 : 1;
    ++line_;
  }
  return true;
}

}  // namespace ruduv::csv
