#include "csv_text.h"

#include <cstring>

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

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

TCsvReader::TCsvReader(std::string_view text) : text_(text), size_(text.size()) {
  if (text_.starts_with(kUtf8Mark)) i_ = kUtf8Mark.size();
}

TCsvReader::TCsvReader(TCsvSource& source, size_t piece)
    : source_(&source), buffer_(std::max<size_t>(piece, 4)), whole_(false), size_(source.Size()) {
  text_ = std::string_view(buffer_.data(), 0);
  ReadMore();
  if (text_.starts_with(kUtf8Mark)) i_ = kUtf8Mark.size();
}

void TCsvReader::ReadMore() {
  const size_t kept = text_.size() - i_;
  std::memmove(buffer_.data(), text_.data() + i_, kept);
  // A line that fills the whole buffer: twice the room, and it goes on.
  if (kept == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  before_ += i_;
  i_ = 0;
  size_t filled = kept;
  while (filled < buffer_.size()) {
    const size_t got = source_->Read(buffer_.data() + filled, buffer_.size() - filled);
    if (got == 0) {
      whole_ = true;
      break;
    }
    filled += got;
  }
  text_ = std::string_view(buffer_.data(), filled);
}

// The line ends at the first LF outside quotes: the parsing below never looks
// past it, and an unclosed quote reads on to the end of the text, where the
// whole text would have taken it too.
void TCsvReader::HoldLine() {
  if (whole_) return;
  size_t at = i_;
  bool quoted = false;
  for (;;) {
    const char* data = text_.data();
    const auto* lf = static_cast<const char*>(std::memchr(data + at, '\n', text_.size() - at));
    const size_t end = lf != nullptr ? static_cast<size_t>(lf - data) : text_.size();
    quoted ^= (std::count(data + at, data + end, '"') & 1) != 0;
    if (lf != nullptr) {
      if (!quoted) return;
      at = end + 1;
      continue;
    }
    if (whole_) return;
    const size_t moved = i_;
    ReadMore();
    at = end - moved;
  }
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
  for (HoldLine(); i_ < text_.size() && AtRecordEnd(); HoldLine()) {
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
