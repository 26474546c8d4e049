/*
 * Builds the eight-character code from a day number, a time and a sequence number, each part
 * written as fixed-width base-62 digits. It also keeps the one process-wide sequence counter that
 * NewUniqueCode draws on.
 */
#include "dataset/unique_code.h"

namespace ruduv {
namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int64_t kBase = 62;
constexpr int64_t kTwoDigits = kBase * kBase;

// `value` modulo base^count, as `count` digits, the most significant first.
void AppendDigits(std::string& out, int64_t value, int count) {
  int64_t whole = 1;
  for (int i = 0; i < count; ++i) whole *= kBase;
  // Negative values wrap as well: value -1 with count 2 gives whole 3844, value 3843, and the
  // digits "zz".
  value = ((value % whole) + whole) % whole;
  for (int64_t unit = whole / kBase; unit > 0; unit /= kBase)
    out += kDigits[(value / unit) % kBase];
}

}  // namespace

std::string UniqueCode(int32_t dayNumber, const TClockTime& time, int sequence) {
  const int64_t days = int64_t{dayNumber} - DayNumber(2000, 11, 1);
  std::string code;
  code.reserve(8);
  AppendDigits(code, days * 24 + time.hour, 3);
  AppendDigits(code, int64_t{time.minute} * 60 + time.second, 2);
  // For milliseconds 990..999 the first term is 3844 * 99 / 2 = 190278, so even sequence 3843
  // keeps the sum below 62^3 before wrapping.
  AppendDigits(code, kTwoDigits * (time.millisecond / 10) / 2 + sequence, 3);
  return code;
}

int NextUniqueCodeSequence(const TClockTime& time) {
  // Shared by every call in the process; -1 marks it as not yet started.
  static int sequence = -1;
  sequence = sequence < 0 ? time.hour * 60 + time.minute : sequence + 1;
  if (sequence >= kTwoDigits) sequence = 0;
  return sequence;
}

std::string NewUniqueCode() {
  int32_t day = 0;
  TClockTime time;
  Now(day, time);
  return UniqueCode(day, time, NextUniqueCodeSequence(time));
}

}  // namespace ruduv
