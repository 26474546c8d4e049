/*
 * Checks how values become text and text becomes integers; most tests run under the it_IT locale,
 * whose expected outputs use a comma as the decimal separator.
 */
#include "data/value_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "locale/calendar.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

TEST(FormatFloatTest, DigitsFollowThePattern) {
  testing::ScopedLocale locale("it_IT");
  const struct {
    const char* pattern;
    double value;
    const char* expected;
  } cases[] = {
      {"0.######", 1.5, "1,5"},
      {"0.######", 2, "2"},
      {"0.######", 0.1234567, "0,123457"},
      {"0.######", 1e-7, "0"},
      {"0.######", -0.0000001, "0"},
      {"0.######", -3.25, "-3,25"},
      {"0.######", 123456789.125, "123456789,125"},
      {"0.00", 2, "2,00"},
      {"0.00", 2.005, "2,00"},  // 2.005 is 2.00499... in binary
      {"0.0#", 2.5, "2,5"},
      {"0.0#", 2.567, "2,57"},
      {"#.##", 0.5, ",5"},
      {"000", 7, "007"},
      {"#,##0.00", 1234.5, "1234,50"},
      {"0.## kg", 3.1, "3,1 kg"},
      {"L 0", 12.6, "L 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
    EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected);
  }
}

// 1/3 shows fifteen significant digits; very large and very small values switch to E notation.
TEST(FloatToGeneralTextTest, FifteenSignificantDigitsAndExponents) {
  testing::ScopedLocale locale("it_IT");
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {1.5, "1,5"},
      {-2.25, "-2,25"},
      {0.1, "0,1"},
      {1.0 / 3, "0,333333333333333"},
      {1e20, "1E20"},
      {1.5e-7, "1,5E-7"},
      {123456789012345.0, "123456789012345"},
      {NAN, "NAN"},
      {-INFINITY, "-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FloatToGeneralText(c.value), c.expected);
  }
}

// Bounds are exact: INT64_MAX and INT64_MIN parse while one past INT64_MAX fails, and surrounding
// spaces are accepted. value is compared only on success.
TEST(TextToIntegerTest, AcceptsSignedDecimalsWithinSixtyFourBits) {
  const struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"42", true, 42},
      {" -7 ", true, -7},
      {"+3", true, 3},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1.5", false, 0},
      {"12a", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t value = 0;
    EXPECT_EQ(TextToInteger(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// A midnight value prints only the date, and a value on day kDay18991230 prints only the time.
TEST(DateTimeValueToTextTest, LeavesOutMidnightAndTheDayOfATimeAlone) {
  testing::ScopedLocale locale("it_IT");
  const double day = DayNumber(2024, 3, 5);
  EXPECT_EQ(DateTimeValueToText(day * kMsPerDay), "05/03/2024");
  EXPECT_EQ(DateTimeValueToText(day * kMsPerDay + TimeMs(9, 30, 0, 0)), "05/03/2024 09:30:00");
  EXPECT_EQ(DateTimeValueToText(double{kDay18991230} * kMsPerDay + TimeMs(9, 30, 5, 0)),
            "09:30:05");
}

}  // namespace
}  // namespace ruduv
