// The tokens of the filter language, as the lexer (TRuduvParser::Tokenize)
// produces them.
#pragma once

#include <cstdint>
#include <string>

namespace ruduv {

// Token kinds. The codes are fixed; 19 is not used.
inline constexpr uint8_t tkIdentifier = 1;   // a word that is not reserved
inline constexpr uint8_t tkString = 2;       // a quoted string
inline constexpr uint8_t tkComma = 3;        // ,
inline constexpr uint8_t tkDot = 4;          // .
inline constexpr uint8_t tkKeyword = 5;      // any other reserved word
inline constexpr uint8_t tkNumber = 6;       // a digit, then digits, '-' and the decimal separator
inline constexpr uint8_t tkStar = 7;         // *
inline constexpr uint8_t tkArithmetic = 8;   // + - /
inline constexpr uint8_t tkLogical = 9;      // AND OR NOT
inline constexpr uint8_t tkRelational = 10;  // < = > <= >= <> *=
inline constexpr uint8_t tkLeftParen = 11;   // (
inline constexpr uint8_t tkRightParen = 12;  // )
inline constexpr uint8_t tkNull = 13;        // NULL
inline constexpr uint8_t tkCount = 14;       // COUNT directly followed by (
inline constexpr uint8_t tkSum = 15;         // SUM directly followed by (
inline constexpr uint8_t tkMax = 16;         // MAX directly followed by (
inline constexpr uint8_t tkMin = 17;         // MIN directly followed by (
inline constexpr uint8_t tkAvg = 18;         // AVG directly followed by (
inline constexpr uint8_t tkTrue = 20;        // TRUE
inline constexpr uint8_t tkFalse = 21;       // FALSE

struct TRuduvToken {
  // An identifier as written; a reserved word in upper case; a string's content
  // without its quotes, doubled quotes made single; numbers and symbols as
  // written.
  std::string text;
  uint8_t kind = 0;

  bool operator==(const TRuduvToken&) const = default;
};

}  // namespace ruduv
