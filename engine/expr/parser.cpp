// TRuduvParser::ParseConditions: a state machine over the tokens.
//
//   state            token                                  action
//   condition start  identifier, next token a dot           left source; skip both
//                    anything else                          (left operand, not consumed)
//   left operand     identifier or string                   left field
//                    anything else                          error
//   operator         LIKE or a relational operator          operator code
//                    anything else                          error
//   right prefix     identifier, next token a dot           right source; skip both
//                    anything else                          (right operand, not consumed)
//   right operand    identifier, string, number, NULL,      right text; append the
//                    TRUE or FALSE                          condition
//                    anything else                          error
//   after condition  AND                                    next condition
//                    GROUP                                  stop: return the next index
//                    anything else                          error
//
// Running out of tokens in any state stops without error and drops the
// condition under way.
#include <string_view>

#include "base/errors.h"
#include "base/messages.h"
#include "expr/parser.h"

namespace ruduv {
namespace {

enum ParseState {
  psConditionStart,
  psLeftOperand,
  psOperator,
  psRightPrefix,
  psRightOperand,
  psAfterCondition
};

uint8_t RelationalCode(std::string_view text) {
  if (text == "=") return opEqual;
  if (text == ">") return opGreater;
  if (text == "<") return opLess;
  if (text == ">=") return opGreaterEqual;
  if (text == "<=") return opLessEqual;
  if (text == "<>") return opNotEqual;
  return opStarEqual;  // "*=", the only other relational token
}

bool IsValue(uint8_t kind) {
  return kind == tkIdentifier || kind == tkString || kind == tkNumber || kind == tkNull ||
         kind == tkTrue || kind == tkFalse;
}

[[noreturn]] void SyntaxError() {
  RaiseError({}, msg::kComparisonExpression);
}

}  // namespace

int TRuduvParser::ParseConditions(TRuduvConditions& target, int start) {
  const size_t count = tokens_.size();
  const auto dotFollows = [&](size_t i) { return i + 1 < count && tokens_[i + 1].kind == tkDot; };

  ParseState state = psConditionStart;
  TRuduvCField condition;
  for (size_t i = start < 0 ? 0 : static_cast<size_t>(start); i < count;) {
    const TRuduvToken& token = tokens_[i];
    switch (state) {
      case psConditionStart:
        condition = TRuduvCField();
        if (token.kind == tkIdentifier && dotFollows(i)) {
          condition.leftSource = token.text;
          i += 2;
        }
        state = psLeftOperand;
        break;
      case psLeftOperand:
        if (token.kind != tkIdentifier && token.kind != tkString) SyntaxError();
        condition.leftField = token.text;
        condition.leftKind = token.kind;
        ++i;
        state = psOperator;
        break;
      case psOperator:
        if (token.kind == tkKeyword && token.text == "LIKE")
          condition.op = opLike;
        else if (token.kind == tkRelational)
          condition.op = RelationalCode(token.text);
        else
          SyntaxError();
        ++i;
        state = psRightPrefix;
        break;
      case psRightPrefix:
        if (token.kind == tkIdentifier && dotFollows(i)) {
          condition.rightSource = token.text;
          i += 2;
        }
        state = psRightOperand;
        break;
      case psRightOperand:
        if (!IsValue(token.kind)) SyntaxError();
        condition.rightText = token.text;
        condition.rightKind = token.kind;
        ++i;
        target.push_back(std::move(condition));
        state = psAfterCondition;
        break;
      case psAfterCondition:
        ++i;
        if (token.kind == tkLogical && token.text == "AND") {
          state = psConditionStart;
        } else if (token.kind == tkKeyword && token.text == "GROUP") {
          return static_cast<int>(i);
        } else {
          SyntaxError();
        }
        break;
    }
  }
  return 0;
}

}  // namespace ruduv
