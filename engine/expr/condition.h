// The parsed form of a filter expression: a flat list of comparisons, all of
// which must hold. The parser fills the operands and the operator; binding the
// list to a table's fields fills the literal and, for LIKE, the mask.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expr/mask.h"

namespace ruduv {

// Operator codes of a condition.
inline constexpr uint8_t opEqual = 1;         // =
inline constexpr uint8_t opGreater = 2;       // >
inline constexpr uint8_t opLess = 3;          // <
inline constexpr uint8_t opGreaterEqual = 4;  // >=
inline constexpr uint8_t opLessEqual = 5;     // <=
inline constexpr uint8_t opNotEqual = 6;      // <>
inline constexpr uint8_t opLike = 7;          // LIKE
inline constexpr uint8_t opStarEqual = 8;     // *=, accepted; it constrains nothing

struct TRuduvCField {
  std::string leftSource;   // the name before a dot on the left, empty if none; never read
  std::string leftField;    // the field name
  std::string rightSource;  // the name before a dot on the right, empty if none; never read
  std::string rightText;    // the right operand's token text
  uint8_t leftKind = 0;     // tkIdentifier or tkString
  uint8_t rightKind = 0;    // tkIdentifier, tkString, tkNumber, tkNull, tkTrue or tkFalse
  uint8_t op = 0;           // opEqual .. opStarEqual

  // Set by binding: the text that stands for the right operand, and the
  // compiled mask of a LIKE condition (shared with the bound form of the list,
  // which may outlive this condition).
  std::string literal;
  std::shared_ptr<const TRuduvMask> mask;
};

using TRuduvConditions = std::vector<TRuduvCField>;

}  // namespace ruduv
