// Table streams for the dataset's tests: a new table from field definitions
// with records added through the record store, written by the stream writer.
#pragma once

#include <cstdint>
#include <vector>

#include "data/variant.h"
#include "format/field_def.h"

namespace ruduv::testing {

// Values in definition order: texts for String and Memo fields, numbers for
// numeric fields, Variant::DateTime for Date, Time and DateTime fields; Null
// (or a missing value) leaves the slot zero.
std::vector<uint8_t> TableStream(const std::vector<TFieldDef>& definitions,
                                 const std::vector<std::vector<Variant>>& rows);

// A field of each kind the dataset offers: texts short and long, numbers,
// dates and times, an AutoInc and a memo.
std::vector<TFieldDef> AllFieldTypes();

}  // namespace ruduv::testing
