// A compiled wildcard mask, the right operand of LIKE in the filter language:
// * or % stand for any run of characters, ? or _ for one character, anything
// else for itself ignoring case; the mask covers the whole text. The grammar
// and the matching are spelled out in mask.cpp.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ruduv {

enum TMaskElementKind : uint8_t { mekLiteral, mekAnyChar };

struct TMaskElement {
  bool star = false;  // any run of characters may come before this element
  TMaskElementKind kind = mekLiteral;
  uint8_t character = 0;  // upper-cased; 0 for the terminal element

  bool operator==(const TMaskElement&) const = default;
};

class TRuduvMask {
 public:
  // Most elements with their star flag set that a mask may hold.
  static constexpr int kMaxStarredElements = 30;

  // Compiles `mask` by the current locale's upper-casing. Raises EGeneralError
  // "'%s' is an invalid mask at (%d)" when the mask has more starred elements
  // than kMaxStarredElements.
  explicit TRuduvMask(std::string_view mask);

  // True when the whole of `text` matches, ignoring case. Allocates nothing.
  bool MatchMask(std::string_view text) const;

  // The compiled elements, in mask order; the last is the terminal element, a
  // literal of character 0 that matches only the end of the text.
  const std::vector<TMaskElement>& Elements() const { return elements_; }

 private:
  void CompileMask(std::string_view mask);

  std::vector<TMaskElement> elements_;
};

}  // namespace ruduv
