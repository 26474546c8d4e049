/*
 * Renders one stored field value from a record's data block as UTF-8 text tagged with a kind.
 * PrintValue reads the slot at field.offset according to the field's type. It hands the value to
 * small formatters: to_chars for doubles, snprintf for dates and times, Cp1252ToUtf8 for texts,
 * and Base64 for BLOB data. A value that is empty, or that cannot be decoded, comes back as a
 * default PrintedValue of kind kNull with empty text.
 */
#include "value_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "locale/calendar.h"
#include "locale/cp1252.h"
#include "store/record_data.h"

namespace ruduv::csv {
namespace {

PrintedValue Number(std::string text) {
  return {PrintedValue::kNumber, std::move(text)};
}
PrintedValue Text(std::string text) {
  return {PrintedValue::kText, std::move(text)};
}

PrintedValue Real(double value) {
  if (!std::isfinite(value)) return {};
  char buffer[32];
  // to_chars with no format argument gives the shortest text that reads back to the same double,
  // for example "0.1" or "1e-07"; 32 bytes holds any such text.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Number(std::string(buffer, result.ptr));
}

bool DateText(int32_t dayNumber, std::string& text) {
  TCivilDate date;
  if (!DecodeDayNumber(dayNumber, date)) return false;
  char buffer[16];
  // %04d keeps the year four digits wide (year 5 gives "0005"), matching the fixed 10-character
  // form DateValue accepts.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  text = buffer;
  return true;
}

bool TimeText(int32_t ms, std::string& text) {
  TClockTime time;
  if (!DecodeTime(ms, time)) return false;
  char buffer[16];
  // Milliseconds are always printed, so every time is the 12-character form that TimeValue also
  // accepts.
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", time.hour, time.minute, time.second,
                time.millisecond);
  text = buffer;
  return true;
}

PrintedValue DateTimeValue(double value) {
  if (!std::isfinite(value)) return {};
  // floor splits off whole days and the remainder is the time of day. A value of 2.5 days' worth
  // of ms gives days 2 and a time of half a day.
  const double days = std::floor(value / kMsPerDay);
  if (days < 1 || days > 3'652'059) return {};
  std::string date, time;
  if (!DateText(static_cast<int32_t>(days), date) ||
      !TimeText(static_cast<int32_t>(value - days * kMsPerDay), time))
    return {};
  return Text(date + "T" + time);
}

}  // namespace

PrintedValue PrintValue(const TRuduvField& field, const uint8_t* data) {
  const uint8_t* slot = data + field.offset;
  switch (field.type) {
    case TFieldType::SmallInt:
      return Number(std::to_string(LoadSlot<int16_t>(slot)));
    case TFieldType::Integer:
    case TFieldType::AutoInc:
      return Number(std::to_string(LoadSlot<int32_t>(slot)));
    case TFieldType::Boolean:
      // Any nonzero 16-bit value prints as true, whether it is stored as 1 or as the -1 that
      // ParseValue produces.
      return {PrintedValue::kBoolean, LoadSlot<uint16_t>(slot) != 0 ? "true" : "false"};
    case TFieldType::Double:
    case TFieldType::Currency:
      return Real(LoadSlot<double>(slot));
    case TFieldType::Date: {
      std::string text;
      if (!DateText(LoadSlot<int32_t>(slot), text)) return {};
      return Text(text);
    }
    case TFieldType::Time: {
      std::string text;
      if (!TimeText(LoadSlot<int32_t>(slot), text)) return {};
      return Text(text);
    }
    case TFieldType::DateTime: {
      const double value = LoadSlot<double>(slot);
      // A stored zero is the empty date-time and prints as null.
      if (value == 0) return {};
      return DateTimeValue(value);
    }
    case TFieldType::SmallStr: {
      const auto* chars = reinterpret_cast<const char*>(slot);
      // The slot is fixed width and holds no NUL when it is full, so the length is bounded by
      // slotSize.
      const size_t length = strnlen(chars, field.slotSize);
      if (length == 0) return {};
      return Text(Cp1252ToUtf8(std::string_view(chars, length)));
    }
    case TFieldType::String: {
      const char* text = LoadText(slot);
      if (!text || !*text) return {};
      return Text(Cp1252ToUtf8(text));
    }
    case TFieldType::Memo:
    case TFieldType::FmtMemo: {
      const TBlobValue blob = LoadBlob(slot);
      if (blob.Empty()) return {};
      return Text(Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(blob.data),
                                                static_cast<size_t>(blob.length))));
    }
    case TFieldType::Blob:
    case TFieldType::Graphic: {
      const TBlobValue blob = LoadBlob(slot);
      if (blob.Empty()) return {};
      return Text(Base64(blob.data, static_cast<size_t>(blob.length)));
    }
    case TFieldType::Unknown:
      break;
  }
  return {};
}

std::string Base64(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each started group of 3 bytes becomes 4 characters: 4 bytes reserve (6/3)*4 = 8.
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    const uint32_t chunk = (uint32_t{data[i]} << 16) |
                           (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0) |
                           (i + 2 < size ? uint32_t{data[i + 2]} : 0);
    out += kDigits[chunk >> 18];
    out += kDigits[(chunk >> 12) & 63];
    // Missing bytes become '='. One byte 77 gives digits 19 and 16, so the output is "TQ==", the
    // inverse of DecodeBase64.
    out += i + 1 < size ? kDigits[(chunk >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[chunk & 63] : '=';
  }
  return out;
}

}  // namespace ruduv::csv
