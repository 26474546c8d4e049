/*
 * Tests one bound condition against a record's data block. *= and LIKE are settled before any
 * right value is sought, LIKE by matching the mask against the left value. Every other operator
 * reads the bound literal, or the slot of a second field of the same record, and maps the order
 * from CompareFieldValues to a verdict through Holds.
 */
#include "expr/comparison.h"

#include "base/errors.h"
#include "base/messages.h"
#include "expr/text_conversion.h"
#include "store/field_compare.h"

namespace ruduv {
namespace {

// Text values are matched where they lie; other types through their text form.
bool MatchesMask(const TRuduvMask& mask, const TRuduvField& field, const uint8_t* slot) {
  std::string_view text;
  if (StoredText(field, slot, text)) return mask.MatchMask(text);
  return mask.MatchMask(FieldValueText(field, slot));
}

// Maps the sign of a comparison's order to the operator: order -1 holds for <, <= and <> only; an
// unknown code never holds.
bool Holds(uint8_t op, int order) {
  switch (op) {
    case opEqual:
      return order == 0;
    case opGreater:
      return order > 0;
    case opLess:
      return order < 0;
    case opGreaterEqual:
      return order >= 0;
    case opLessEqual:
      return order <= 0;
    case opNotEqual:
      return order != 0;
    default:
      return false;
  }
}

}  // namespace

bool ConditionHolds(const TBoundCondition& condition, const uint8_t* data, bool caseInsensitive,
                    std::string_view componentName) {
  const TRuduvField& left = *condition.left;
  const uint8_t* leftValue = data + left.offset;
  switch (condition.op) {
    case opStarEqual:
      return true;
    case opLike:
      return condition.mask != nullptr && MatchesMask(*condition.mask, left, leftValue);
    default:
      break;
  }
  const uint8_t* rightValue = condition.value;
  if (condition.right != nullptr) {
    // Only the left descriptor reaches CompareFieldValues, so both slots are read by its type; a
    // second field of another type is refused first.
    if (condition.right->type != left.type) RaiseError(componentName, msg::kTypesNotEqual);
    rightValue = data + condition.right->offset;
  }
  return Holds(condition.op, CompareFieldValues(leftValue, rightValue, left, caseInsensitive));
}

}  // namespace ruduv
