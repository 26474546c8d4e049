// The code a new record's "UNICOD" default gives a String field: 8 base-62
// characters ("0"-"9", "A"-"Z", "a"-"z") made of the time and a process-wide
// sequence number, so that codes made within one millisecond still differ.
//
//   3 digits  (days since 1 November 2000 * 24 + hour) mod 62^3
//   2 digits  minute * 60 + second
//   3 digits  (3844 * (millisecond div 10) div 2 + sequence) mod 62^3
#pragma once

#include <cstdint>
#include <string>

#include "locale/calendar.h"

namespace ruduv {

// A new code for the moment now.
std::string NewUniqueCode();

// The code of a day number, a time of day and a sequence number (0..3843).
std::string UniqueCode(int32_t dayNumber, const TClockTime& time, int sequence);

// The process-wide sequence: hour * 60 + minute at its first use, one more at
// every later use, back to 0 when it reaches 3844.
int NextUniqueCodeSequence(const TClockTime& time);

}  // namespace ruduv
