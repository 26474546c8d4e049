/*
 * Turns the text of one CSV field back into a typed value for a field of the table. ParseValue
 * switches on the field's type and calls small helpers: from_chars for numbers, fixed-position
 * digit checks for dates and times, base64 decoding for BLOBs, and Utf8ToCp1252 for texts. On
 * failure one lambda fills the caller's TCsvProblem with the fault and the offending text. The
 * ParsedValue is reset first, so its bytes buffer can be reused from one call to the next.
 */
#include "value_parse.h"

#include <charconv>
#include <cmath>

#include "locale/calendar.h"
#include "locale/cp1252.h"

namespace ruduv::csv {
namespace {

bool WholeNumber(std::string_view text, int64_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes a leading minus but no plus sign or spaces. Requiring ptr at the end rejects
  // trailing text such as "12abc", and a value beyond int64 gives an error code.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Exactly `digits` decimal digits at `at`.
bool Digits(std::string_view text, size_t at, size_t digits, int& value) {
  if (at + digits > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    // Only ASCII digits count, so a sign or a space inside a part fails the whole date or time.
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// YYYY-MM-DD.
bool DateValue(std::string_view text, int32_t& day) {
  int year = 0, month = 0, dayOfMonth = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, year) ||
      !Digits(text, 5, 2, month) || !Digits(text, 8, 2, dayOfMonth))
    return false;
  // A zero from DayNumber is taken as a rejected date, so a well-formed text that names no real
  // day still fails.
  day = DayNumber(year, month, dayOfMonth);
  return day != 0;
}

// HH:MM:SS or HH:MM:SS.mmm.
bool TimeValue(std::string_view text, int32_t& ms) {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  if ((text.size() != 8 && text.size() != 12) || text[2] != ':' || text[5] != ':' ||
      !Digits(text, 0, 2, hour) || !Digits(text, 3, 2, minute) || !Digits(text, 6, 2, second) ||
      (text.size() == 12 && (text[8] != '.' || !Digits(text, 9, 3, millisecond))))
    return false;
  // Digits checks only the form, so ranges are checked here: "24:00:00" and "12:60:00" fail. Three
  // digits cannot exceed 999, so milliseconds need no check.
  if (hour > 23 || minute > 59 || second > 59) return false;
  ms = TimeMs(hour, minute, second, millisecond);
  return true;
}

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool DecodeBase64(std::string_view text, std::string& bytes) {
  if (text.size() % 4 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last two characters of the final quartet can count as padding. An '=' anywhere else
    // reaches Base64Digit, gets -1 and fails.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (padding == 1 && text[i + 2] == '=') return false;  // "x=y=" is no padding
    uint32_t chunk = 0;
    for (size_t k = 0; k < 4; ++k) {
      // Padded positions add zero bits. For "TQ==", padding is 2, T is 19 and Q is 16, so chunk >>
      // 16 is 19*4 + 1 = 77 and exactly one byte comes out.
      const int digit = k >= 4 - static_cast<size_t>(padding) ? 0 : Base64Digit(text[i + k]);
      if (digit < 0) return false;
      chunk = (chunk << 6) | static_cast<uint32_t>(digit);
    }
    bytes += static_cast<char>(chunk >> 16);
    if (padding < 2) bytes += static_cast<char>((chunk >> 8) & 0xFF);
    if (padding < 1) bytes += static_cast<char>(chunk & 0xFF);
  }
  return true;
}

bool ParseValue(const TRuduvField& field, std::string_view utf8, ParsedValue& value,
                TCsvProblem& problem) {
  // An empty text is null for every field type, checked before the switch, so no type case ever
  // sees an empty string.
  value.null = utf8.empty();
  value.integer = 0;
  value.real = 0;
  value.bytes.clear();
  if (value.null) return true;
  // Cases that report a detail (low and high, limit, byte) set it in problem before calling fail.
  const auto fail = [&](TCsvFault fault) {
    problem.fault = fault;
    problem.value = utf8;
    return false;
  };
  switch (field.type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::AutoInc: {
      if (!WholeNumber(utf8, value.integer)) return fail(TCsvFault::NotWholeNumber);
      // AutoInc shares Integer's 32-bit range. For example, "40000" in a SmallInt field fails with
      // low -32768 and high 32767 recorded.
      const int64_t low = field.type == TFieldType::SmallInt ? INT16_MIN : INT32_MIN;
      const int64_t high = field.type == TFieldType::SmallInt ? INT16_MAX : INT32_MAX;
      if (value.integer < low || value.integer > high) {
        problem.low = low;
        problem.high = high;
        return fail(TCsvFault::OutOfRange);
      }
      return true;
    }
    case TFieldType::Boolean:
      if (utf8 == "true" || utf8 == "false") {
        value.integer = utf8 == "true" ? -1 : 0;
        return true;
      }
      return fail(TCsvFault::NotBoolean);
    case TFieldType::Double:
    case TFieldType::Currency: {
      // from_chars reads the C form whatever the locale is. It also accepts "inf" and "nan", which
      // the isfinite test then rejects.
      const auto result = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value.real);
      if (result.ec != std::errc() || result.ptr != utf8.data() + utf8.size() ||
          !std::isfinite(value.real))
        return fail(TCsvFault::NotNumber);
      return true;
    }
    case TFieldType::Date: {
      int32_t day = 0;
      if (!DateValue(utf8, day)) return fail(TCsvFault::NotDate);
      value.integer = day;
      return true;
    }
    case TFieldType::Time: {
      int32_t ms = 0;
      if (!TimeValue(utf8, ms)) return fail(TCsvFault::NotTime);
      value.integer = ms;
      return true;
    }
    case TFieldType::DateTime: {
      int32_t day = 0;
      int32_t ms = 0;
      // Without a 'T', find returns npos and substr(0, npos) is the whole text, so a bare date
      // passes with ms 0. "2024-01-05T" fails, because its empty time part is neither 8 nor 12
      // characters long.
      const size_t t = utf8.find('T');
      if (!DateValue(utf8.substr(0, t), day) ||
          (t != std::string_view::npos && !TimeValue(utf8.substr(t + 1), ms)))
        return fail(TCsvFault::NotDateTime);
      // The cast makes the product double arithmetic rather than int32.
      value.real = double(day) * kMsPerDay + ms;
      return true;
    }
    case TFieldType::SmallStr:
    case TFieldType::String:
    case TFieldType::Memo:
    case TFieldType::FmtMemo: {
      size_t bad = 0;
      if (!Utf8ToCp1252(utf8, value.bytes, &bad)) {
        // bad is a 0-based offset into the text; the problem reports the byte counting from 1.
        problem.byte = bad + 1;
        return fail(TCsvFault::BadCharacter);
      }
      if (field.type == TFieldType::SmallStr || field.type == TFieldType::String) {
        // A text ends at a NUL; longer texts would be cut, and a String never
        // holds more than a file can.
        if (value.bytes.find('\0') != std::string::npos) return fail(TCsvFault::NulCharacter);
        // A String's limit is also capped by kMaxStringLength; a SmallStr is limited by its
        // declared size alone.
        const size_t limit = field.type == TFieldType::String
                                 ? std::min<size_t>(field.declaredSize, kMaxStringLength)
                                 : static_cast<size_t>(field.declaredSize);
        if (value.bytes.size() > limit) {
          problem.limit = limit;
          return fail(TCsvFault::TooLong);
        }
      }
      return true;
    }
    case TFieldType::Blob:
    case TFieldType::Graphic:
      if (!DecodeBase64(utf8, value.bytes)) return fail(TCsvFault::NotBase64);
      return true;
    case TFieldType::Unknown:
      break;
  }
  // Unknown, and any type no case returns for, ends as NoValues.
  return fail(TCsvFault::NoValues);
}

}  // namespace ruduv::csv
