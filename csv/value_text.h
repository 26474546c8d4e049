// Stored values as the tool prints them: texts as UTF-8 (decoded from the code
// page), numbers in the shortest form that reads back exactly, Booleans as
// true/false, dates as YYYY-MM-DD, times as HH:MM:SS.mmm, date-times as
// YYYY-MM-DDTHH:MM:SS.mmm, BLOB and Graphic values in base64. A value the
// dataset would report as null (an empty text, date or BLOB) is null; so is a
// number or date that has no such form (NaN, a day outside years 1 to 9999).
#pragma once

#include <cstdint>
#include <string>

#include "store/field_descriptor.h"

namespace ruduv::csv {

struct PrintedValue {
  enum Kind { kNull, kNumber, kBoolean, kText };
  Kind kind = kNull;
  std::string text;  // UTF-8
};

// The value of `field` in the record data block `data`.
PrintedValue PrintValue(const TRuduvField& field, const uint8_t* data);

std::string Base64(const uint8_t* data, size_t size);

}  // namespace ruduv::csv
