// The engine's one comparison of stored values. Every ordering, key search,
// range test, key-violation check and filter comparison goes through it, so
// they all order records alike. Results are negative, zero or positive; only
// the sign means anything. None of them throws or allocates, so that the sort
// may compare on two threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/field_descriptor.h"

namespace ruduv {

// Two texts: an empty one sorts first; otherwise the first min(la, lb)
// characters decide (by unsigned codes, or by the locale's collation ignoring
// case), then the shorter text sorts first.
int CompareText(const char* a, size_t la, const char* b, size_t lb, bool caseInsensitive) noexcept;

// Two values of `field` given by their slots. Unknown, BLOB and Graphic values
// are always equal; true sorts before false; a NaN compares as smaller both
// ways; a SmallStr whose right-aligned flag is 1 compares lengths first.
int CompareFieldValues(const uint8_t* a, const uint8_t* b, const TRuduvField& field,
                       bool caseInsensitive) noexcept;

// Two record data blocks over the first `count` fields of `fields` (all of
// them when `count` is negative), case-sensitively: the first non-zero result.
int CompareKeys(const uint8_t* dataA, const uint8_t* dataB, const std::vector<TRuduvField*>& fields,
                int count) noexcept;

}  // namespace ruduv
