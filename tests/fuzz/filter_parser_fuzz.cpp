// Tokenizes and parses any text, in a comma and a dot locale. Only the
// engine's own errors may come out of the lexer and the parser, with one of
// their exact texts; whatever they produce must respect the grammar.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/messages.h"
#include "expr/parser.h"
#include "fuzz_support.h"
#include "locale/locale.h"

namespace {

using namespace ruduv;
using fuzz::Check;
using fuzz::Fills;

// Accepts the fixed lexer and parser texts by exact comparison, and the patterned ones through
// Fills, which lets any text, the empty one included, stand in the pattern's %s.
bool IsLanguageError(std::string_view m) {
  return m == msg::kInvalidSymbol || m == msg::kUnmatchedQuote || m == msg::kUnmatchedParentheses ||
         m == msg::kComparisonExpression || Fills(m, msg::kNotValidIdentifier) ||
         Fills(m, msg::kUnsupportedFunction) || Fills(m, msg::kSymbolInAggregate);
}

// Every kind from tkIdentifier through tkFalse passes except the value 19.
bool IsTokenKind(uint8_t k) {
  return k >= tkIdentifier && k <= tkFalse && k != 19;
}

bool IsValueKind(uint8_t k) {
  return k == tkIdentifier || k == tkString || k == tkNumber || k == tkNull || k == tkTrue ||
         k == tkFalse;
}

void Run(std::string_view text) {
  TRuduvParser parser;
  try {
    parser.Tokenize(text);
  } catch (const ERuduvError& e) {
    // kComparisonExpression is allowed from ParseConditions below but not here, so the lexer
    // raising it counts as a finding.
    Check(IsLanguageError(e.what()) && e.what() != std::string(msg::kComparisonExpression));
    return;
  }
  int opened = 0;
  int closed = 0;
  // Only a string token may have empty text, and the counts of left and right parentheses must
  // match, whatever their order.
  for (const TRuduvToken& t : parser.Tokens()) {
    Check(IsTokenKind(t.kind));
    Check(t.kind == tkString || !t.text.empty());
    opened += t.kind == tkLeftParen;
    closed += t.kind == tkRightParen;
  }
  Check(opened == closed);

  TRuduvConditions conditions;
  try {
    const int next = parser.ParseConditions(conditions, 0);
    // The returned index may equal the token count, when every token was consumed.
    Check(next >= 0 && static_cast<size_t>(next) <= parser.Tokens().size());
  } catch (const ERuduvError& e) {
    // Whatever the list holds after the error is checked below as well.
    Check(std::string_view(e.what()) == msg::kComparisonExpression);
  }
  for (const TRuduvCField& c : conditions) {
    Check(c.leftKind == tkIdentifier || c.leftKind == tkString);
    Check(c.op >= opEqual && c.op <= opStarEqual);
    Check(IsValueKind(c.rightKind));
    // Parsing leaves the literal empty and sets no mask.
    Check(c.literal.empty() && !c.mask);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& locale : fuzz::CommaAndDotLocales()) {
    SetCurrentLocale(locale);
    Run(text);
  }
  return 0;
}
