// Numbers written with the C locale's digits and '.', whatever the C library's
// LC_NUMERIC says: a Qt program sets the process locale from the environment,
// and under it_IT printf would write ',' where the engine's callers look for
// '.'. The callers put in the user's decimal separator themselves. For
// finite values.
#pragma once

#include <string>

namespace ruduv {

// As printf's "%.*f" in the C locale: `decimals` digits after the point.
std::string FixedPointText(double value, int decimals);
// As printf's "%.*G" in the C locale: at most `digits` significant digits, an
// upper-case "E" before an exponent.
std::string GeneralNumberText(double value, int digits);

}  // namespace ruduv
