// Texts of numbers and date-times as fields and variants show them, in the
// current locale's formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruduv {

// A whole number: optional blanks, an optional sign, decimal digits, optional
// blanks. False when the text is not one or does not fit in 64 bits.
bool TextToInteger(std::string_view text, int64_t& value);

// Up to 15 significant digits with the locale's decimal separator; very large
// and very small magnitudes in the exponent form "1,5E-7". "NAN", "INF", "-INF".
std::string FloatToGeneralText(double value);

// Formats `value` by a display format such as "0.######" or "#,##0.00":
// the count of '0' before the decimal point is the least number of integer
// digits; after it, each '0' is a decimal always written and each '#' one
// written only when it is not a trailing zero. The point is written as the
// locale's decimal separator, and only when decimals follow. Other characters
// before and after the digits are written as they stand; ',' among the digits
// is ignored (the locale has no thousands separator).
std::string FormatFloat(std::string_view pattern, double value);

// A date-time in the engine's stored form as text: the short date and the long
// time, without the time at midnight, and without the date on 30 December
// 1899, the day of a time alone.
std::string DateTimeValueToText(double storedValue);

}  // namespace ruduv
