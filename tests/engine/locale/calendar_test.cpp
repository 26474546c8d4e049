/*
 * Checks DayNumber against fixed values and invalid dates, round trips between DayNumber and
 * DecodeDayNumber, and TimeMs with DecodeTime.
 */
#include "locale/calendar.h"

#include <gtest/gtest.h>

namespace ruduv {
namespace {

TEST(Calendar, KnownDayNumbers) {
  EXPECT_EQ(DayNumber(1, 1, 1), 1);
  EXPECT_EQ(DayNumber(1899, 12, 30), kDay18991230);
  EXPECT_EQ(DayNumber(2000, 2, 29), 730179);
  // 1900 is not a leap year, and month 13 and year 0 are out of range; each invalid date gives 0.
  EXPECT_EQ(DayNumber(1900, 2, 29), 0);
  EXPECT_EQ(DayNumber(2023, 13, 1), 0);
  EXPECT_EQ(DayNumber(0, 1, 1), 0);
}

TEST(Calendar, DayNumbersRoundTripOverFourCenturies) {
  // Steps of 37 days across two 400-year cycles of 146097 days each.
  for (int32_t day = 1; day < 146097 * 2; day += 37) {
    TCivilDate date;
    ASSERT_TRUE(DecodeDayNumber(day, date));
    ASSERT_EQ(DayNumber(date.year, date.month, date.day), day);
  }
  TCivilDate date;
  EXPECT_TRUE(DecodeDayNumber(DayNumber(9999, 12, 31), date));
  EXPECT_EQ(date.year, 9999);
  EXPECT_FALSE(DecodeDayNumber(0, date));
  EXPECT_FALSE(DecodeDayNumber(DayNumber(9999, 12, 31) + 1, date));
}

TEST(Calendar, TimesOfDay) {
  TClockTime t;
  ASSERT_TRUE(DecodeTime(TimeMs(23, 59, 58, 123), t));
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 58);
  EXPECT_EQ(t.millisecond, 123);
  EXPECT_FALSE(DecodeTime(kMsPerDay, t));
  EXPECT_FALSE(DecodeTime(-1, t));
}

}  // namespace
}  // namespace ruduv
