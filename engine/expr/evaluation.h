// Testing one record entry against a filter's condition list: every
// condition must hold, in list order, the first that fails deciding.
#pragma once

#include <string_view>

#include "expr/binding.h"
#include "expr/condition.h"
#include "store/record_store.h"

namespace ruduv {

// The test of a pass over the records: `bound` comes from BindConditions.
// True when the current values of `entry` satisfy every condition; an empty
// list accepts every entry, any other list rejects an entry without values
// (purged). `caseInsensitive` applies to text comparisons, never to LIKE.
// Raises "Types of compared fields are not equal" when a comparison of two
// fields of different types is reached.
bool AcceptRecord(const TBoundConditions& bound, const TRecordEntry* entry, bool caseInsensitive);

// Asks the processor to fetch what testing `entry` will read (its values and
// the texts they refer to) without waiting for it; changes nothing. A pass over
// many entries calls it a few entries ahead of the one it tests, so that the
// memory of the next entries arrives while this one is tested.
void PrefetchRecord(const TBoundConditions& bound, const TRecordEntry* entry);

// The same for one field of the record data `data`: asks for its value's
// memory when it lies outside the record (a text, a byte block). Nothing for
// a null field.
void PrefetchValue(const TRuduvField* field, const uint8_t* data);

// The same test on a condition list as BindConditions left it, looking fields
// up by name for every entry: a left field that `store` does not have rejects
// the entry, a right operand names a field only when the condition's literal
// is empty, and each literal is converted for every entry. Slower; for one-off
// tests of a record.
bool AcceptRecord(const TRuduvConditions& conditions, const TRuduvCursor& store,
                  const TRecordEntry* entry, bool caseInsensitive,
                  std::string_view componentName = {});

}  // namespace ruduv
