// Numbers, dates and times as texts of the current locale's formats.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "locale/ascii_case.h"
#include "locale/calendar.h"
#include "locale/locale.h"
#include "locale/number_text.h"

namespace ruduv {
namespace {

// Only space and tab count as blanks; any other whitespace, such as a newline, makes the text fail
// to parse.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads up to `maxDigits` digits at `pos`; false when there is none.
bool ReadNumber(std::string_view text, size_t& pos, int& value, size_t maxDigits = 9) {
  const size_t start = pos;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && pos - start < maxDigits)
    value = value * 10 + (text[pos++] - '0');
  // This also fails when another digit follows the limit, so with maxDigits 2 the text "123" is
  // rejected rather than read as 12 with a 3 left over.
  return pos > start && (pos >= text.size() || !IsDigit(text[pos]));
}

void SkipBlanks(std::string_view text, size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

bool StartsWithIgnoringCase(std::string_view text, size_t pos, std::string_view word,
                            const TLocale& locale) {
  // An empty word never matches, so a locale with no AM or PM string still has the ASCII spelling
  // tried.
  return !word.empty() && text.size() - pos >= word.size() &&
         locale.EqualUpperCased(text.substr(pos, word.size()), word);
}

// The order of day, month and year in a date format, as the letters d, m, y.
std::string DateOrder(const std::string& format) {
  std::string order;
  for (char c : format) {
    const char lower = AsciiLower(c);
    if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
      order += lower;
  }
  // Formats that lack one of the three letters fall back to day, month, year; "mm/dd/yyyy" gives
  // "mdy".
  return order.size() == 3 ? order : "dmy";
}

int ExpandYear(int year, size_t digits) {
  // Years of three or more digits stand as written. One or two digits fall in the hundred-year
  // window that starts fifty years before today's year. With a pivot of 1974, 30 first gives 1930,
  // which is below the pivot and so becomes 2030, while 80 gives 1980.
  if (digits > 2) return year;
  TCivilDate today;
  DecodeDayNumber(TodayDayNumber(), today);
  const int pivot = today.year - 50;
  int full = pivot / 100 * 100 + year;
  if (full < pivot) full += 100;
  return full;
}

// Reads a date at `pos`, leaving `pos` after it.
bool ReadDate(const TLocale& locale, std::string_view text, size_t& pos, int32_t& dayNumber) {
  const TLocaleFormats& formats = locale.Formats();
  int numbers[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  int count = 0;
  SkipBlanks(text, pos);
  while (count < 3) {
    const size_t start = pos;
    // Each part takes at most four digits and must be followed by the date separator or by
    // something other than a digit.
    if (!ReadNumber(text, pos, numbers[count], 4)) return false;
    digits[count] = pos - start;
    ++count;
    if (pos < text.size() && text[pos] == formats.dateSeparator && count < 3) {
      ++pos;
      continue;
    }
    break;
  }
  if (count < 2) return false;
  const std::string order = DateOrder(formats.shortDateFormat);
  int day = 0, month = 0, year = 0;
  if (count == 3) {
    for (int i = 0; i < 3; ++i) {
      if (order[i] == 'd') day = numbers[i];
      if (order[i] == 'm') month = numbers[i];
      if (order[i] == 'y') year = ExpandYear(numbers[i], digits[i]);
    }
  } else {
    // With only two numbers the year is today's, and day and month keep their order from the short
    // date format: for "dd.mm.yyyy", "3.4" is day 3 of month 4.
    TCivilDate today;
    DecodeDayNumber(TodayDayNumber(), today);
    year = today.year;
    const bool dayFirst = order.find('d') < order.find('m');
    day = dayFirst ? numbers[0] : numbers[1];
    month = dayFirst ? numbers[1] : numbers[0];
  }
  dayNumber = DayNumber(year, month, day);
  // A day number of 0 counts as failure.
  return dayNumber != 0;
}

bool ReadTime(const TLocale& locale, std::string_view text, size_t& pos, int32_t& ms) {
  const TLocaleFormats& formats = locale.Formats();
  int parts[3] = {0, 0, 0};
  int count = 0;
  int millisecond = 0;
  SkipBlanks(text, pos);
  while (count < 3) {
    // Hours, minutes and seconds take one or two digits each; a lone hour is accepted only with an
    // AM or PM word after it.
    if (!ReadNumber(text, pos, parts[count], 2)) return false;
    ++count;
    if (pos < text.size() && text[pos] == formats.timeSeparator && count < 3) {
      ++pos;
      continue;
    }
    break;
  }
  // A fraction is read only after seconds and is scaled to milliseconds: ".5" gives 500 and ".05"
  // gives 50.
  if (count == 3 && pos < text.size() && text[pos] == formats.decimalSeparator) {
    ++pos;
    const size_t start = pos;
    if (!ReadNumber(text, pos, millisecond, 3)) return false;
    for (size_t digits = pos - start; digits < 3; ++digits) millisecond *= 10;
  }
  size_t after = pos;
  SkipBlanks(text, after);
  int hour = parts[0];
  bool meridiem = false;
  // For each half of the day, the locale's word and the plain ASCII one are both tried; the
  // meridiem flag stops a second match, so AM words win over PM ones.
  for (int pm = 0; pm < 2; ++pm) {
    const std::string& word = pm ? formats.timePMString : formats.timeAMString;
    for (const std::string_view candidate :
         {std::string_view(word), pm ? std::string_view("PM") : std::string_view("AM")}) {
      if (!meridiem && StartsWithIgnoringCase(text, after, candidate, locale)) {
        if (hour < 1 || hour > 12) return false;
        // 12 AM becomes hour 0 and 12 PM stays 12; 3 PM gives 15.
        hour = hour % 12 + (pm ? 12 : 0);
        // pos moves past the blanks and the word only when one matched, so a text without a word
        // keeps its trailing blanks for the caller.
        pos = after + candidate.size();
        meridiem = true;
      }
    }
  }
  if (count < 2 && !meridiem) return false;
  // Missing minutes and seconds stay 0, so "3 PM" gives 15:00:00.
  if (hour > 23 || parts[1] > 59 || parts[2] > 59) return false;
  ms = TimeMs(hour, parts[1], parts[2], millisecond);
  return true;
}

void AppendNumber(std::string& out, int value, int width) {
  char buffer[16];
  // The number is zero-padded to at least `width` digits; wider values are written in full.
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  out += buffer;
}

}  // namespace

// Rewrites the text into C form, with the locale's separator turned into '.', so std::from_chars,
// which ignores the locale, can read it: with ',' as separator, "-1,5e3" becomes "-1.5e3".
bool TLocale::TextToFloat(std::string_view text, double& value) const {
  text = Trim(text);
  std::string normal;
  normal.reserve(text.size());
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
  bool digits = false, separator = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      normal += c;
    } else if (c == formats_.decimalSeparator && !separator) {
      separator = true;
      normal += '.';
    } else {
      break;
    }
  }
  // At least one mantissa digit is needed: ",5" is accepted but "," and "e5" are not.
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) normal += text[i++];
    if (i == start) return false;
  }
  if (i != text.size()) return false;
  const char* begin = normal.data();
  // std::from_chars does not accept a leading '+', so it is stepped over.
  if (*begin == '+') ++begin;
  double result = 0;
  const auto [end, error] = std::from_chars(begin, normal.data() + normal.size(), result);
  if (error != std::errc() || end != normal.data() + normal.size()) return false;
  value = result;
  return true;
}

std::string TLocale::FloatToText(double value) const {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  std::string text = FixedPointText(value, 6);
  const size_t dot = text.find('.');
  if (dot != std::string::npos) {
    size_t end = text.size();
    while (end > dot + 1 && text[end - 1] == '0') --end;
    if (end == dot + 1) end = dot;
    text.resize(end);
    // The locale's separator is put in only when a fraction remains.
    if (end > dot) text[dot] = formats_.decimalSeparator;
  }
  // A tiny negative number prints as "-0.000000", which trims to "-0" and is written as 0.
  if (text == "-0") text = "0";
  return text;
}

bool TLocale::TextToDate(std::string_view text, int32_t& dayNumber) const {
  size_t pos = 0;
  int32_t day = 0;
  if (!ReadDate(*this, text, pos, day)) return false;
  SkipBlanks(text, pos);
  if (pos != text.size()) return false;
  dayNumber = day;
  return true;
}

bool TLocale::TextToTime(std::string_view text, int32_t& ms) const {
  size_t pos = 0;
  int32_t time = 0;
  if (!ReadTime(*this, text, pos, time)) return false;
  SkipBlanks(text, pos);
  if (pos != text.size()) return false;
  ms = time;
  return true;
}

bool TLocale::TextToDateTime(std::string_view text, double& value) const {
  size_t pos = 0;
  int32_t day = 0, time = 0;
  // A date may be followed by a time. When no date can be read at the start, the whole text is
  // read as a time on the day kDay18991230.
  if (ReadDate(*this, text, pos, day)) {
    SkipBlanks(text, pos);
    if (pos != text.size()) {
      if (!ReadTime(*this, text, pos, time)) return false;
      SkipBlanks(text, pos);
      if (pos != text.size()) return false;
    }
  } else {
    pos = 0;
    day = kDay18991230;
    if (!ReadTime(*this, text, pos, time)) return false;
    SkipBlanks(text, pos);
    if (pos != text.size()) return false;
  }
  // The result counts milliseconds: the day times kMsPerDay plus the time of day.
  value = static_cast<double>(day) * kMsPerDay + time;
  return true;
}

std::string TLocale::DateToText(int32_t dayNumber) const {
  return FormatDateTime(formats_.shortDateFormat, dayNumber, 0);
}

std::string TLocale::TimeToText(int32_t ms) const {
  return FormatDateTime(formats_.longTimeFormat, 0, ms);
}

std::string TLocale::DateTimeToText(double value) const {
  int32_t day = kDay18991230;
  int32_t time = 0;
  if (std::isfinite(value)) {
    // floor keeps the time of day non-negative for values below zero.
    const double days = std::floor(value / kMsPerDay);
    const double ms = value - days * kMsPerDay;
    TCivilDate date;
    // Values outside this day range, or that the calendar cannot decode, are written as
    // kDay18991230 with no time.
    if (days >= 1 && days <= 3'652'059 && DecodeDayNumber(static_cast<int32_t>(days), date)) {
      day = static_cast<int32_t>(days);
      time = static_cast<int32_t>(ms);
    }
  }
  std::string text = DateToText(day);
  // Midnight is left out, so a whole day prints as the date alone.
  if (time != 0) {
    text += ' ';
    text += TimeToText(time);
  }
  return text;
}

std::string TLocale::FormatDateTime(std::string_view format, int32_t dayNumber, int32_t ms) const {
  TCivilDate date;
  DecodeDayNumber(dayNumber, date);
  TClockTime time;
  DecodeTime(ms, time);
  // Hours are written from 1 to 12 only when the format contains the ampm token somewhere.
  const bool twelveHour = format.find("ampm") != std::string_view::npos;
  std::string out;
  for (size_t i = 0; i < format.size();) {
    // The ampm token becomes the locale's AM or PM word, chosen by the hour.
    if (format.substr(i, 4) == "ampm") {
      out += time.hour < 12 ? formats_.timeAMString : formats_.timePMString;
      i += 4;
      continue;
    }
    const char c = format[i];
    // Each run of one letter is a single field, and its length sets the width: "d" gives 3 and
    // "dd" gives 03.
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    const int width = run >= 2 ? 2 : 1;
    switch (c) {
      case 'd':
        AppendNumber(out, date.day, width);
        break;
      case 'm':
        AppendNumber(out, date.month, width);
        break;
      case 'y':
        // Three or more y letters give the full year padded to four digits; one or two give its
        // last two digits.
        AppendNumber(out, run >= 3 ? date.year : date.year % 100, run >= 3 ? 4 : 2);
        break;
      case 'h': {
        int hour = time.hour;
        if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
        AppendNumber(out, hour, width);
        break;
      }
      // 'n' stands for minutes, since 'm' is the month.
      case 'n':
        AppendNumber(out, time.minute, width);
        break;
      case 's':
        AppendNumber(out, time.second, width);
        break;
      case 'z':
        // One z writes the milliseconds unpadded; three pad them to three digits.
        AppendNumber(out, time.millisecond, run >= 3 ? 3 : 1);
        break;
      default:
        // Separators and any other characters are copied as they stand.
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

}  // namespace ruduv
