// The filter lexer: tokens as "kind[text]" separated by blanks, or the exact
// error text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "expr/parser.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using namespace std::string_literals;

// Each case expects either a token list or an error message: when the error is empty the tokens
// must match, and when it is set the text must raise exactly that message.
struct LexCase {
  const char* id;
  std::string text;
  std::string tokens;  // when no error is expected
  std::string error;   // the exact message, or empty
};

// Renders each token as its numeric kind followed by its text in brackets, joined by single
// blanks; a name and an operator give "1[Price] 10[>]", and no tokens give the empty string that
// lex-4.3 expects.
std::string Describe(const std::vector<TRuduvToken>& tokens) {
  std::string out;
  for (const TRuduvToken& t : tokens) {
    if (!out.empty()) out += ' ';
    out += std::to_string(t.kind) + "[" + t.text + "]";
  }
  return out;
}

// A new parser for each case matters because Tokenize appends to the tokens it already holds, as
// the last test shows. Only ERuduvError is caught, and then only its message is compared; any
// other exception escapes and fails the test.
void RunCases(const std::vector<LexCase>& cases) {
  for (const LexCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + ": " + c.text);
    TRuduvParser parser;
    try {
      parser.Tokenize(c.text);
      // A case that expects an error but raises none fails here, and its token comparison then
      // runs against an empty expectation.
      EXPECT_EQ(c.error, "") << "no error raised";
      EXPECT_EQ(Describe(parser.Tokens()), c.tokens);
    } catch (const ERuduvError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

// Kinds are compared as plain numbers, so renumbering the token kinds changes every expected
// string below. Aggregates get their own kinds only when '(' follows them directly; otherwise they
// are reserved words of kind 5.
TEST(Lexer, TokenKindsAndTexts) {
  testing::ScopedLocale locale("it_IT");
  RunCases({
      {"lex-1.1", "Price > 5 AND Name = 'Red'", "1[Price] 10[>] 6[5] 9[AND] 1[Name] 10[=] 2[Red]"},
      {"lex-1.2", "price > 5 and name like 'r*'",
       "1[price] 10[>] 6[5] 9[AND] 1[name] 5[LIKE] 2[r*]"},
      {"lex-1.3", "t.Price >= 10", "1[t] 4[.] 1[Price] 10[>=] 6[10]"},
      {"lex-1.4", "a<b<=c<>d>e>=f=g*=h",
       "1[a] 10[<] 1[b] 10[<=] 1[c] 10[<>] 1[d] 10[>] 1[e] 10[>=] 1[f] 10[=] 1[g] 10[*=] 1[h]"},
      {"lex-1.5", "=> =< >< ** *", "10[=] 10[>] 10[=] 10[<] 10[>] 10[<] 7[*] 7[*] 7[*]"},
      {"lex-1.6", "( ) * + - / , .", "11[(] 12[)] 7[*] 8[+] 8[-] 8[/] 3[,] 4[.]"},
      {"lex-1.7",
       "select From WHERE as and Or not null join left on like group by sum max min avg true "
       "false distinct count",
       "5[SELECT] 5[FROM] 5[WHERE] 5[AS] 9[AND] 9[OR] 9[NOT] 13[NULL] 5[JOIN] 5[LEFT] 5[ON] "
       "5[LIKE] 5[GROUP] 5[BY] 5[SUM] 5[MAX] 5[MIN] 5[AVG] 20[TRUE] 21[FALSE] 5[DISTINCT] "
       "5[COUNT]"},
      {"lex-1.8", "_a1 Ab_9 SELECTED z", "1[_a1] 1[Ab_9] 1[SELECTED] 1[z]"},
      // An aggregate takes the '(' directly after it; its ')' yields no token.
      {"lex-1.9", "SUM(x) max(t.y) Min(z) AVG('w') count(7)",
       "15[SUM] 1[x] 16[MAX] 1[t] 4[.] 1[y] 17[MIN] 1[z] 18[AVG] 2[w] 14[COUNT] 6[7]"},
      {"lex-1.10", "SUM(a) + (b)", "15[SUM] 1[a] 8[+] 11[(] 1[b] 12[)]"},
      {"lex-1.11", "COUNT (x)", "5[COUNT] 11[(] 1[x] 12[)]"},
      {"lex-1.12", "NOT(a) TRUE(1) null()",
       "9[NOT] 11[(] 1[a] 12[)] 20[TRUE] 11[(] 6[1] 12[)] "
       "13[NULL] 11[(] 12[)]"},
      {"lex-1.13", "SUM(x", "15[SUM] 1[x]"},  // the aggregate's '(' is not counted
      {"lex-1.14", ")(", "12[)] 11[(]"},      // only the counts are compared
  });
}

// Inside a quote, a doubled quote of the same kind yields one quote character, and the other kind
// of quote is kept literally; a quote left open at the end, or at a NUL, raises "Unmatched quote".
TEST(Lexer, StringsAndQuotes) {
  testing::ScopedLocale locale("it_IT");
  RunCases({
      {"lex-2.1", "Name = 'it''s'", "1[Name] 10[=] 2[it's]"},
      {"lex-2.2", "\"say 'hi'\"", "2[say 'hi']"},
      {"lex-2.3", "'say \"hi\"'", "2[say \"hi\"]"},
      {"lex-2.4", "\"a\"\"b\" ''''", "2[a\"b] 2[']"},
      {"lex-2.5", "'' \"\"", "2[] 2[]"},
      {"lex-2.6", "'a\tb\xE0 (( '", "2[a\tb\xE0 (( ]"},
      {"lex-2.7", "'a''", "", "Unmatched quote"},
      {"lex-2.8", "Name = 'abc", "", "Unmatched quote"},
      {"lex-2.9", "Name = '", "", "Unmatched quote"},
      {"lex-2.10", "\"abc'", "", "Unmatched quote"},
      {"lex-2.11", "'ab\0cd'"s, "", "Unmatched quote"},  // a NUL ends the text
  });
}

TEST(Lexer, NumbersFollowTheDecimalSeparator) {
  {
    // The inner scope restores the previous locale before en_US is set below, so the two locales
    // never nest.
    testing::ScopedLocale locale("it_IT");
    RunCases({
        {"lex-3.1", "Qty = 10-5", "1[Qty] 10[=] 6[10-5]"},
        {"lex-3.2", "12abc", "6[12] 1[abc]"},
        {"lex-3.3", "-5 - 5-", "8[-] 6[5] 8[-] 6[5-]"},
        {"lex-3.4", "5,5", "6[5,5]"},
        {"lex-3.5", "5.5", "6[5] 4[.] 6[5]"},
        {"lex-3.6", "1e5", "6[1] 1[e5]"},
        {"lex-3.7", "12$", "", "Parameter $ is not valid identifier"},
    });
  }
  // With '.' as the decimal separator, dots join a number (even "1.2.3-4") and ',' becomes its own
  // token of kind 3, the reverse of it_IT.
  testing::ScopedLocale locale("en_US");
  RunCases({
      {"lex-3.8", "5.5", "6[5.5]"},
      {"lex-3.9", "5,5", "6[5] 3[,] 6[5]"},
      {"lex-3.10", "1.2.3-4", "6[1.2.3-4]"},
  });
}

// Blanks, tabs and line breaks are trimmed only at the ends of the text. A tab between words
// raises the invalid-symbol error, while "\r\n" between words separates them. A NUL ends the text,
// unless a tab stands right before it.
TEST(Lexer, BlanksTabsAndTheEndOfTheText) {
  testing::ScopedLocale locale("it_IT");
  RunCases({
      {"lex-4.1", "\t Price > 5 \t\r\n", "1[Price] 10[>] 6[5]"},
      {"lex-4.2", "a\r\nb", "1[a] 1[b]"},
      {"lex-4.3", "", ""},
      {"lex-4.4", " \t\n", ""},
      {"lex-4.5", "Price\t> 5", "", "Invalid symbol in parameter/identificator/reserved word"},
      {"lex-4.6", "a\0b"s, "1[a]"},
      {"lex-4.7", "\0 a"s, "1[a]"},  // a leading NUL is trimmed like a blank
      {"lex-4.8", "a\t\0b"s, "", "Invalid symbol in parameter/identificator/reserved word"},
  });
}

// When a text holds several faults, the message is the first one met in reading order. Unbalanced
// parentheses are reported only after the whole text has been read.
TEST(Lexer, ErrorsAndTheirArguments) {
  testing::ScopedLocale locale("it_IT");
  const std::string invalid = "Invalid symbol in parameter/identificator/reserved word";
  RunCases({
      {"lex-5.1", "Price # 5", "", invalid},
      {"lex-5.2", "Prezzo = \xE0", "", invalid},
      {"lex-5.3", "Price ; 5", "", invalid},
      {"lex-5.4", "A$B = 1", "", "Parameter A$B is not valid identifier"},
      {"lex-5.5", "$x", "", "Parameter $x is not valid identifier"},
      {"lex-5.6", "LIKE(x)", "", "Unsupported function LIKE in query"},
      {"lex-5.7", "a = select(x)", "", "Unsupported function SELECT in query"},
      {"lex-5.8", "COUNT(*)", "", "Symbol * is not supported in aggregate function argument"},
      {"lex-5.9", "SUM(a+b)", "", "Symbol + is not supported in aggregate function argument"},
      {"lex-5.10", "SUM(a,b)", "", "Symbol , is not supported in aggregate function argument"},
      {"lex-5.11", "SUM((a))", "", "Symbol ( is not supported in aggregate function argument"},
      {"lex-5.12", "SUM(a>=1)", "", "Symbol > is not supported in aggregate function argument"},
      {"lex-5.13", "Price > 5)", "", "Unmatched parentheses"},
      {"lex-5.14", "(Price", "", "Unmatched parentheses"},
      {"lex-5.15", "SUM(x))", "", "Unmatched parentheses"},
      // The first fault in reading order wins; the parentheses come last.
      {"lex-5.16", "A$B # 'x", "", "Parameter A$B is not valid identifier"},
      {"lex-5.17", "(a # b", "", invalid},
      {"lex-5.18", "(('abc", "", "Unmatched quote"},
  });
}

// The second Tokenize call adds to the tokens of the first rather than replacing them, so a parser
// reused across texts holds the tokens of all of them.
TEST(Lexer, EachTextAppendsToTheTokens) {
  testing::ScopedLocale locale("it_IT");
  TRuduvParser parser;
  parser.Tokenize("a = 1");
  parser.Tokenize("b");
  EXPECT_EQ(Describe(parser.Tokens()), "1[a] 10[=] 6[1] 1[b]");
}

}  // namespace
}  // namespace ruduv
