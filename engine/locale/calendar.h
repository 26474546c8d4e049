// Day numbers and clock times as the engine stores them: a date is a signed
// day number where day 1 is 1 January of year 1 in the proleptic Gregorian
// calendar (30 December 1899 is day 693594); a time is milliseconds since
// midnight; a date-time is day number * 86,400,000 + milliseconds.
#pragma once

#include <cstdint>

namespace ruduv {

inline constexpr int32_t kMsPerDay = 86'400'000;
inline constexpr int32_t kDay18991230 = 693594;

struct TCivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct TClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// The day number of a valid date of years 1 to 9999; 0 for an invalid one.
int32_t DayNumber(int year, int month, int day);
// False for day numbers outside 1 January 1 .. 31 December 9999.
bool DecodeDayNumber(int32_t dayNumber, TCivilDate& date);
// False unless 0 <= ms < one day.
bool DecodeTime(int32_t ms, TClockTime& time);
int32_t TimeMs(int hour, int minute, int second, int millisecond);

// The local date and time now.
int32_t TodayDayNumber();
TClockTime TimeOfDayNow();
// Today's day number and the time of day read together.
void Now(int32_t& dayNumber, TClockTime& time);

}  // namespace ruduv
