#include "expr/binding.h"

#include "base/errors.h"
#include "base/messages.h"
#include "expr/token.h"

namespace ruduv {
namespace {

[[noreturn]] void FieldNotFound(std::string_view componentName, std::string_view name) {
  RaiseError(componentName, Format(msg::kFilterFieldNotFound, {name}));
}

}  // namespace

TBoundConditions BindConditions(TRuduvConditions& conditions, const TRuduvCursor& store,
                                std::string_view componentName) {
  TBoundConditions bound;
  bound.componentName_ = componentName;
  bound.conditions_.reserve(conditions.size());
  for (TRuduvCField& c : conditions) {
    c.literal.clear();
    c.mask.reset();

    TBoundCondition b;
    b.op = c.op;
    b.left = store.DescriptorByName(c.leftField);
    if (b.left == nullptr) FieldNotFound(componentName, c.leftField);
    // The empty string is a value, never the name of a field.
    const bool mayName = c.rightKind == tkIdentifier || c.rightKind == tkString;
    if (mayName && !c.rightText.empty()) b.right = store.DescriptorByName(c.rightText);
    if (c.rightKind == tkIdentifier && b.right == nullptr)
      FieldNotFound(componentName, c.rightText);

    // The right operand of LIKE is a mask compiled once, which a field's
    // values cannot be: a field named by an identifier is refused, and a
    // quoted string is the mask even when it names a field.
    if (c.op == opLike) {
      if (c.rightKind == tkIdentifier) RaiseError(componentName, msg::kComparisonExpression);
      b.right = nullptr;
    }
    if (b.right == nullptr && c.rightKind != tkNull) c.literal = c.rightText;

    if (c.op == opLike) {
      c.mask = std::make_shared<const TRuduvMask>(c.literal);
      bound.masks_.push_back(c.mask);
      b.mask = c.mask.get();
    } else if (b.right == nullptr && ComparesValues(c.op)) {
      bound.literals_.emplace_back(c.literal, *b.left, store);
      b.value = bound.literals_.back().Slot();
    }
    bound.conditions_.push_back(b);
  }
  return bound;
}

}  // namespace ruduv
