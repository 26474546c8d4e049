// The filter language's lexer and parser. A parser object lives for one filter
// text: Tokenize, then ParseConditions into the caller's list.
//
//   filter    := condition (AND condition)* [GROUP anything]
//   condition := [source .] field operator [source .] value
//   field     := identifier | string
//   operator  := = | <> | < | > | <= | >= | *= | LIKE
//   value     := identifier | string | number | NULL | TRUE | FALSE
//
// Every error is an ERuduvError whose message is exactly one of the texts of
// messages.h: the lexer's as soon as it meets them, "Unmatched parentheses"
// after the whole text, "Error in comparison expression" from the parser.
#pragma once

#include <string_view>
#include <vector>

#include "expr/condition.h"
#include "expr/token.h"

namespace ruduv {

class TRuduvParser {
 public:
  // Appends the tokens of `text`. Numbers take the current locale's decimal
  // separator.
  void Tokenize(std::string_view text);

  // Reads the tokens from index `start` and appends one condition per complete
  // comparison to `target`; a comparison cut short by the end of the tokens is
  // dropped. Returns the index of the token after GROUP, or 0 when the tokens
  // ran out. On an error the conditions appended so far stay in `target`.
  int ParseConditions(TRuduvConditions& target, int start);

  const std::vector<TRuduvToken>& Tokens() const { return tokens_; }

 private:
  std::vector<TRuduvToken> tokens_;
};

}  // namespace ruduv
