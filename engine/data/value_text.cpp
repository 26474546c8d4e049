/*
 * Parses integer texts and builds the display texts of numbers and stored date-times for TField.
 * FormatFloat reads a display pattern into a FloatPattern, rounds the value to the pattern's
 * largest number of decimals, then trims and pads the digits to its minimums. Non-finite values
 * fall back to FloatToGeneralText. Decimal separators come from the current locale.
 */
#include "data/value_text.h"

#include <algorithm>
#include <cmath>

#include "locale/calendar.h"
#include "locale/locale.h"
#include "locale/number_text.h"

namespace ruduv {
namespace {

// Only spaces and tabs are trimmed.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The pieces of a display format.
struct FloatPattern {
  std::string prefix;
  std::string suffix;
  int minIntegerDigits = 0;
  int minDecimals = 0;
  int maxDecimals = 0;
};

// For "$#,##0.00 kg" the result is prefix "$", one required integer digit, two decimals that are
// both required, and suffix " kg"; commas are passed over, not counted.
FloatPattern ParsePattern(std::string_view pattern) {
  FloatPattern out;
  size_t i = 0;
  while (i < pattern.size() && pattern[i] != '0' && pattern[i] != '#' && pattern[i] != '.')
    out.prefix += pattern[i++];
  for (; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#' || pattern[i] == ','); ++i)
    if (pattern[i] == '0') ++out.minIntegerDigits;
  if (i < pattern.size() && pattern[i] == '.') {
    ++i;
    // Decimals: every '0' up to the last one is always written.
    for (; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i) {
      ++out.maxDecimals;
      // "0.0#" gives at least 1 and at most 2 decimals.
      if (pattern[i] == '0') out.minDecimals = out.maxDecimals;
    }
  }
  out.suffix = std::string(pattern.substr(i));
  return out;
}

}  // namespace

bool TextToInteger(std::string_view text, int64_t& value) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Stops before the magnitude could wrap past 64 bits.
    if (magnitude > (UINT64_MAX - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  // The negative limit is one larger, so "-9223372036854775808" parses, and the unsigned negation
  // then gives INT64_MIN.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (magnitude > limit) return false;
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

std::string FloatToGeneralText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const std::string raw = GeneralNumberText(value, 15);
  // "1.5E-07" becomes "1,5E-7": the locale's separator, no '+' and no leading
  // zeros in the exponent.
  std::string out;
  const char separator = CurrentLocale().DecimalSeparator();
  for (const char* p = raw.c_str(); *p != '\0'; ++p) {
    if (*p == '.') {
      out += separator;
    } else if (*p == 'E') {
      out += 'E';
      ++p;
      if (*p == '-') out += '-';
      if (*p == '-' || *p == '+') ++p;
      while (*p == '0' && p[1] != '\0') ++p;
      out += p;
      break;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string FormatFloat(std::string_view pattern, double value) {
  if (!std::isfinite(value)) return FloatToGeneralText(value);
  const FloatPattern format = ParsePattern(pattern);
  // Rounding happens here, at the pattern's largest number of decimals.
  const std::string digits = FixedPointText(std::fabs(value), format.maxDecimals);
  std::string integerPart = digits;
  std::string decimals;
  if (const size_t point = digits.find('.'); point != std::string::npos) {
    integerPart = digits.substr(0, point);
    decimals = digits.substr(point + 1);
  }
  // Trailing zeros are dropped down to the required count: 1.5 with "0.00#" gives decimals "500",
  // cut to "50", so it shows 1.50.
  while (static_cast<int>(decimals.size()) > format.minDecimals && decimals.back() == '0')
    decimals.pop_back();
  // Integer digits: leading zeros only as many as the pattern asks.
  size_t firstDigit = integerPart.find_first_not_of('0');
  // With no required integer digit, a zero integer part vanishes: 0.5 with "#.##" shows ".5", with
  // the locale's separator.
  integerPart = firstDigit == std::string::npos ? std::string() : integerPart.substr(firstDigit);
  while (static_cast<int>(integerPart.size()) < format.minIntegerDigits)
    integerPart.insert(integerPart.begin(), '0');
  const bool isZero = integerPart.find_first_not_of('0') == std::string::npos &&
                      decimals.find_first_not_of('0') == std::string::npos;
  std::string out;
  // A value that rounds to zero gets no minus sign: -0.001 with "0.00" shows "0.00".
  if (value < 0 && !isZero) out += '-';
  out += format.prefix;
  out += integerPart;
  if (!decimals.empty()) {
    out += CurrentLocale().DecimalSeparator();
    out += decimals;
  }
  out += format.suffix;
  return out;
}

std::string DateTimeValueToText(double storedValue) {
  const TLocale& locale = CurrentLocale();
  const double day = std::floor(storedValue / kMsPerDay);
  // The rounding is capped at the day's last millisecond, so it never carries into the next day.
  const auto ms = static_cast<int32_t>(
      std::min<long long>(std::llround(storedValue - day * kMsPerDay), kMsPerDay - 1));
  // A value on day kDay18991230 with a nonzero time shows only the time; midnight of that day
  // shows the full form.
  if (static_cast<int32_t>(day) == kDay18991230 && ms != 0) return locale.TimeToText(ms);
  return locale.DateTimeToText(storedValue);
}

}  // namespace ruduv
