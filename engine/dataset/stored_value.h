// A stored field's value in a record's data block, as the dataset hands it
// out: the one reading that GetFieldData, ReadStoredText and the reader of
// visible records share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/field_descriptor.h"

namespace ruduv {

// Copies the value of `descriptor` in `data` into `out` (when not null),
// which holds `dataSize` bytes cleared by the caller; texts are cut to the
// declared size and to dataSize - 1. False for a null value: a text without
// characters, a SmallStr, Date or DateTime of zero bytes only; a BLOB-family
// value reports whether it is there and copies nothing.
bool CopyStoredValue(const TRuduvField& descriptor, size_t dataSize, const uint8_t* data,
                     uint8_t* out);

// The characters of a String or SmallStr value in `data`, cut as
// CopyStoredValue cuts them; empty for a null value.
std::string_view StoredTextValue(const TRuduvField& descriptor, size_t dataSize,
                                 const uint8_t* data);

}  // namespace ruduv
