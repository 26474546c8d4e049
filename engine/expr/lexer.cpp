// TRuduvParser::Tokenize: a scanner with five states (start, word, string,
// blank, number) that classifies characters through a table.
#include <array>
#include <string>

#include "base/errors.h"
#include "base/messages.h"
#include "expr/parser.h"
#include "locale/ascii_case.h"
#include "locale/locale.h"

namespace ruduv {
namespace {

enum CharClass : uint8_t {
  ccOther,  // starts no token: raises in the word state
  ccBlank,  // space, CR, LF; not the tab
  ccQuote,  // ' and "
  ccDigit,
  ccSymbol,  // ( ) * + , - . / < = >
  ccLetter,  // A-Z a-z
  ccUnderscore,
  ccDollar,  // a word character that no identifier may hold
};

constexpr std::array<CharClass, 256> MakeCharClasses() {
  std::array<CharClass, 256> table{};
  table[' '] = table['\r'] = table['\n'] = ccBlank;
  table['\''] = table['"'] = ccQuote;
  for (int c = '0'; c <= '9'; ++c) table[c] = ccDigit;
  for (char c : std::string_view("()*+,-./<=>")) table[static_cast<uint8_t>(c)] = ccSymbol;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = table[c + 'a' - 'A'] = ccLetter;
  table['_'] = ccUnderscore;
  table['$'] = ccDollar;
  return table;
}
constexpr std::array<CharClass, 256> kCharClasses = MakeCharClasses();

CharClass ClassOf(char c) {
  return kCharClasses[static_cast<uint8_t>(c)];
}

bool IsWordChar(char c) {
  const CharClass cc = ClassOf(c);
  return cc == ccLetter || cc == ccDigit || cc == ccUnderscore || cc == ccDollar;
}

struct ReservedWord {
  std::string_view word;
  uint8_t kind;           // the token kind when no '(' follows, or always if not tkKeyword
  uint8_t aggregateKind;  // the kind when '(' follows directly; 0 if that is an error
};

// Searched in this order.
constexpr ReservedWord kReservedWords[] = {
    {"SELECT", tkKeyword, 0},      {"FROM", tkKeyword, 0},    {"WHERE", tkKeyword, 0},
    {"AS", tkKeyword, 0},          {"AND", tkLogical, 0},     {"OR", tkLogical, 0},
    {"NOT", tkLogical, 0},         {"NULL", tkNull, 0},       {"JOIN", tkKeyword, 0},
    {"LEFT", tkKeyword, 0},        {"ON", tkKeyword, 0},      {"LIKE", tkKeyword, 0},
    {"GROUP", tkKeyword, 0},       {"BY", tkKeyword, 0},      {"SUM", tkKeyword, tkSum},
    {"MAX", tkKeyword, tkMax},     {"MIN", tkKeyword, tkMin}, {"AVG", tkKeyword, tkAvg},
    {"TRUE", tkTrue, 0},           {"FALSE", tkFalse, 0},     {"DISTINCT", tkKeyword, 0},
    {"COUNT", tkKeyword, tkCount},
};

const ReservedWord* FindReserved(std::string_view upper) {
  for (const ReservedWord& r : kReservedWords)
    if (r.word == upper) return &r;
  return nullptr;
}

// Letter or underscore first, then letters, digits and underscores.
bool IsIdentifier(std::string_view word) {
  if (word.empty()) return false;
  const CharClass first = ClassOf(word[0]);
  if (first != ccLetter && first != ccUnderscore) return false;
  for (char c : word)
    if (ClassOf(c) == ccDollar) return false;
  return true;
}

[[noreturn]] void Raise(std::string_view message) {
  RaiseError({}, message);
}

class Scanner {
 public:
  Scanner(std::string_view text, std::vector<TRuduvToken>& tokens)
      : text_(text), tokens_(tokens), decimal_(CurrentLocale().DecimalSeparator()) {}

  void Run() {
    while (pos_ < text_.size()) {
      switch (ClassOf(text_[pos_])) {
        case ccBlank:
          ++pos_;
          break;
        case ccQuote:
          ReadString();
          break;
        case ccDigit:
          ReadNumber();
          break;
        case ccSymbol:
          ReadSymbol();
          break;
        default:
          ReadWord();
          break;
      }
    }
    if (opened_ != closed_) Raise(msg::kUnmatchedParentheses);
  }

 private:
  char Next() const { return pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0'; }
  void Emit(std::string text, uint8_t kind) { tokens_.push_back({std::move(text), kind}); }

  void ReadWord() {
    if (!IsWordChar(text_[pos_])) Raise(msg::kInvalidSymbol);
    const size_t begin = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    const std::string_view word = text_.substr(begin, pos_ - begin);

    std::string upper(word);
    for (char& c : upper) c = AsciiUpper(c);
    if (const ReservedWord* reserved = FindReserved(upper)) {
      const bool call = pos_ < text_.size() && text_[pos_] == '(';
      if (reserved->kind != tkKeyword || !call) return Emit(std::move(upper), reserved->kind);
      if (reserved->aggregateKind == 0) Raise(Format(msg::kUnsupportedFunction, {upper}));
      // The '(' belongs to the aggregate: no token, not counted.
      ++pos_;
      aggregate_ = true;
      return Emit(std::move(upper), reserved->aggregateKind);
    }
    if (!IsIdentifier(word)) Raise(Format(msg::kNotValidIdentifier, {word}));
    Emit(std::string(word), tkIdentifier);
  }

  // A doubled quote stands for one; the other quote character is ordinary.
  void ReadString() {
    const char quote = text_[pos_++];
    std::string content;
    for (;;) {
      if (pos_ >= text_.size()) Raise(msg::kUnmatchedQuote);
      const char c = text_[pos_++];
      if (c != quote) {
        content += c;
      } else if (pos_ < text_.size() && text_[pos_] == quote) {
        content += quote;
        ++pos_;
      } else {
        return Emit(std::move(content), tkString);
      }
    }
  }

  // Digits, minus signs and decimal separators after a first digit: 10-5 is
  // one number, 12abc a number and a word.
  void ReadNumber() {
    const size_t begin = pos_;
    while (pos_ < text_.size() &&
           (ClassOf(text_[pos_]) == ccDigit || text_[pos_] == '-' || text_[pos_] == decimal_))
      ++pos_;
    Emit(std::string(text_.substr(begin, pos_ - begin)), tkNumber);
  }

  void ReadSymbol() {
    const char c = text_[pos_];
    if (aggregate_ && c != '.' && c != ')')
      Raise(Format(msg::kSymbolInAggregate, {std::string_view(&text_[pos_], 1)}));
    const char next = Next();
    if ((next == '=' && (c == '>' || c == '<' || c == '*')) || (c == '<' && next == '>')) {
      Emit(std::string(text_.substr(pos_, 2)), tkRelational);
      pos_ += 2;
      return;
    }
    ++pos_;
    switch (c) {
      case '(':
        ++opened_;
        return Emit("(", tkLeftParen);
      case ')':
        if (aggregate_) {
          aggregate_ = false;  // closes the aggregate: no token, not counted
          return;
        }
        ++closed_;
        return Emit(")", tkRightParen);
      case '*':
        return Emit("*", tkStar);
      case ',':
        return Emit(",", tkComma);
      case '.':
        return Emit(".", tkDot);
      case '+':
      case '-':
      case '/':
        return Emit(std::string(1, c), tkArithmetic);
      default:  // < = >
        return Emit(std::string(1, c), tkRelational);
    }
  }

  std::string_view text_;
  std::vector<TRuduvToken>& tokens_;
  const char decimal_;
  size_t pos_ = 0;
  int opened_ = 0;
  int closed_ = 0;
  bool aggregate_ = false;
};

}  // namespace

void TRuduvParser::Tokenize(std::string_view text) {
  // Characters up to 32 are trimmed from both ends (tabs and NULs included);
  // then a NUL ends the text.
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<uint8_t>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<uint8_t>(text[end - 1]) <= 32) --end;
  text = text.substr(begin, end - begin);
  text = text.substr(0, text.find('\0'));
  Scanner(text, tokens_).Run();
}

}  // namespace ruduv
