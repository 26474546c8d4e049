/*
 * Converts between civil dates and day numbers and between milliseconds and clock times, and reads
 * the local date and time. DayNumber and DecodeDayNumber are inverses over years 1 to 9999, both
 * built on DaysInMonth; the clock functions go through Now.
 */
#include "locale/calendar.h"

#include <chrono>
#include <ctime>

namespace ruduv {

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int32_t DayNumber(int year, int month, int day) {
  // An unknown month gives DaysInMonth 0, so any day fails here too. Example: 1 January of year 2
  // is 365 + 0 - 0 + 0 + 1 = 366.
  if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return 0;
  const int y = year - 1;
  int32_t days = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  return days + day;
}

bool DecodeDayNumber(int32_t dayNumber, TCivilDate& date) {
  if (dayNumber < 1 || dayNumber > DayNumber(9999, 12, 31)) return false;
  int32_t d = dayNumber - 1;
  const int32_t n400 = d / 146097;
  d %= 146097;
  // The clamps catch the last day of a 400-year or 4-year cycle: day 1461, 31 December of year 4,
  // leaves d = 1460, n1 = 4 clamps to 3, d = 365, and the month loop ends on 31 December of leap
  // year 4.
  int32_t n100 = d / 36524;
  if (n100 == 4) n100 = 3;
  d -= n100 * 36524;
  const int32_t n4 = d / 1461;
  d %= 1461;
  int32_t n1 = d / 365;
  if (n1 == 4) n1 = 3;
  d -= n1 * 365;
  date.year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
  date.month = 1;
  while (d >= DaysInMonth(date.year, date.month)) {
    d -= DaysInMonth(date.year, date.month);
    ++date.month;
  }
  date.day = static_cast<int>(d) + 1;
  return true;
}

bool DecodeTime(int32_t ms, TClockTime& time) {
  if (ms < 0 || ms >= kMsPerDay) return false;
  time.hour = ms / 3'600'000;
  time.minute = ms / 60'000 % 60;
  time.second = ms / 1000 % 60;
  time.millisecond = ms % 1000;
  return true;
}

int32_t TimeMs(int hour, int minute, int second, int millisecond) {
  // Parts are not range-checked: minute 60 gives the same value as the next hour.
  return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

void Now(int32_t& dayNumber, TClockTime& time) {
  // One clock reading feeds both the date and the milliseconds, so that around midnight they
  // belong together; TodayDayNumber and TimeOfDayNow each read the clock on their own.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  std::tm local{};
  localtime_r(&seconds, &local);
  dayNumber = DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  time = TClockTime{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms.count() % 1000)};
}

int32_t TodayDayNumber() {
  int32_t day = 0;
  TClockTime time;
  Now(day, time);
  return day;
}

TClockTime TimeOfDayNow() {
  int32_t day = 0;
  TClockTime time;
  Now(day, time);
  return time;
}

}  // namespace ruduv
