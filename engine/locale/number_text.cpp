#include "locale/number_text.h"

#include <algorithm>
#include <charconv>

namespace ruduv {
namespace {

std::string ToChars(double value, std::chars_format format, int precision) {
  // Room for the 309 integer digits of the largest double, a sign, a point,
  // an exponent and the requested digits.
  std::string text(static_cast<size_t>(330 + std::max(precision, 0)), '\0');
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
  text.resize(error == std::errc() ? static_cast<size_t>(end - text.data()) : 0);
  return text;
}

}  // namespace

std::string FixedPointText(double value, int decimals) {
  return ToChars(value, std::chars_format::fixed, decimals);
}

std::string GeneralNumberText(double value, int digits) {
  std::string text = ToChars(value, std::chars_format::general, digits);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

}  // namespace ruduv
