// The test of one comparison of a filter against one record. The filter
// language has a single kind of node, the comparison of a field with a value
// or with a second field; this is its evaluation, with every name already
// resolved to a descriptor and every literal already in stored form.
#pragma once

#include <cstdint>
#include <string_view>

#include "expr/condition.h"
#include "expr/mask.h"
#include "store/field_descriptor.h"

namespace ruduv {

struct TBoundCondition {
  uint8_t op = 0;                      // opEqual .. opStarEqual (condition.h)
  const TRuduvField* left = nullptr;   // the field tested; never null
  const TRuduvField* right = nullptr;  // a second field of the same record, or null
  const uint8_t* value = nullptr;      // without a second field, and unless the operator
                                       // is LIKE or *=: the literal in the stored form of
                                       // `left` (slotSize bytes)
  const TRuduvMask* mask = nullptr;    // LIKE: the mask; without one nothing matches
};

// The operators that compare the left value with a right value; LIKE matches
// a mask and *= holds for every record.
inline bool ComparesValues(uint8_t op) {
  return op != opLike && op != opStarEqual;
}

// True when the record whose data block is `data` satisfies `condition`:
//   *=     always;
//   LIKE   the text form of the left value (FieldValueText) matches the mask,
//          ignoring case whatever `caseInsensitive` says;
//   others CompareFieldValues of the left value and the right field's value
//          or the literal, with `caseInsensitive`.
// Two fields of different types raise "Types of compared fields are not equal"
// for `componentName`.
bool ConditionHolds(const TBoundCondition& condition, const uint8_t* data, bool caseInsensitive,
                    std::string_view componentName);

}  // namespace ruduv
