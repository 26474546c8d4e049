// Binding a filter's conditions to the fields of a record store, once before
// each pass over its records. Binding resolves every field name to its
// descriptor, converts every literal to the stored form of its field and
// compiles the masks of LIKE, so that testing a record (evaluation.h) looks
// nothing up and allocates nothing for text and number comparisons.
//
// Right operands, by kind:
//   identifier   the field of that name; none raises "Field %s is not found"
//   string       the field of that name when one exists (a comparison of two
//                fields), the literal text otherwise
//   number, TRUE, FALSE   the literal text
//   NULL         the empty literal: zero, false or the empty text
// Under LIKE the right operand is a mask compiled from the operand's text: a
// quoted string is a mask even when it names a field, NULL is the empty mask
// (it matches only the empty text), a number, TRUE or FALSE is the mask of its
// own text. An identifier naming a field raises "Error in comparison
// expression": a mask compiled once cannot follow a field's values.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/comparison.h"
#include "expr/condition.h"
#include "expr/mask.h"
#include "expr/text_conversion.h"
#include "store/record_store.h"

namespace ruduv {

// A condition list bound to one store: what the test of a record needs, owned
// here, so a dataset keeps it for one rebuild of its visible list whatever
// happens to its condition list meanwhile. It refers to the store's field
// descriptors and gives its literals back to the store: the store must keep
// its descriptors while this lives.
class TBoundConditions {
 public:
  // No conditions: every entry passes.
  TBoundConditions() = default;

  const std::vector<TBoundCondition>& Conditions() const { return conditions_; }
  // The name that errors raised while testing records are given.
  const std::string& ComponentName() const { return componentName_; }

 private:
  friend TBoundConditions BindConditions(TRuduvConditions& conditions, const TRuduvCursor& store,
                                         std::string_view componentName);

  std::string componentName_;
  std::vector<TBoundCondition> conditions_;
  std::vector<TFieldLiteral> literals_;
  std::vector<std::shared_ptr<const TRuduvMask>> masks_;
};

// Binds `conditions` in list order to the fields of `store` (by name, ignoring
// case, the first match winning), writing each condition's literal and mask.
// Raises, for `componentName`: "Field %s is not found" when a left operand or
// a right identifier names no field, "Error in comparison expression" for a
// field on the right of LIKE; and the mask error of TRuduvMask. The conditions
// before the one in error stay bound.
TBoundConditions BindConditions(TRuduvConditions& conditions, const TRuduvCursor& store,
                                std::string_view componentName = {});

}  // namespace ruduv
