/*
 * Decides whether a record entry passes a filter and fetches ahead the memory a test will read.
 * The bound AcceptRecord walks BindConditions' output and stops at the first failing condition.
 * The unbound one rebuilds a TBoundCondition for each condition on every call, resolving names and
 * converting literals anew.
 */
#include "expr/evaluation.h"

#include <optional>

#include "expr/comparison.h"
#include "expr/text_conversion.h"
#include "expr/token.h"
#include "store/record_data.h"

namespace ruduv {

bool AcceptRecord(const TBoundConditions& bound, const TRecordEntry* entry, bool caseInsensitive) {
  const std::vector<TBoundCondition>& conditions = bound.Conditions();
  if (conditions.empty()) return true;
  // The empty-list check comes first, so an empty list accepts even an entry without data.
  if (entry == nullptr || entry->data == nullptr) return false;
  for (const TBoundCondition& condition : conditions)
    if (!ConditionHolds(condition, entry->data, caseInsensitive, bound.ComponentName()))
      return false;
  return true;
}

void PrefetchValue(const TRuduvField* field, const uint8_t* data) {
  if (field == nullptr) return;
  const uint8_t* slot = data + field->offset;
  // Only String and blob slots point to memory outside the record.
  if (field->type == TFieldType::String)
    __builtin_prefetch(LoadText(slot));
  else if (IsBlobType(field->type))
    __builtin_prefetch(LoadBlob(slot).data);
}

void PrefetchRecord(const TBoundConditions& bound, const TRecordEntry* entry) {
  if (entry == nullptr || entry->data == nullptr) return;
  for (const TBoundCondition& condition : bound.Conditions()) {
    PrefetchValue(condition.left, entry->data);
    PrefetchValue(condition.right, entry->data);
  }
}

bool AcceptRecord(const TRuduvConditions& conditions, const TRuduvCursor& store,
                  const TRecordEntry* entry, bool caseInsensitive, std::string_view componentName) {
  if (conditions.empty()) return true;
  if (entry == nullptr || entry->data == nullptr) return false;
  for (const TRuduvCField& c : conditions) {
    TBoundCondition b;
    b.op = c.op;
    b.left = store.DescriptorByName(c.leftField);
    // Unlike BindConditions, an unknown left field rejects the entry instead of raising.
    if (b.left == nullptr) return false;
    // NULL is a value even where a field bears that name.
    if (c.literal.empty() && !c.rightText.empty() && c.rightKind != tkNull)
      b.right = store.DescriptorByName(c.rightText);
    b.mask = c.mask.get();
    // The converted literal lives only in this iteration, so b.value points at it just until
    // ConditionHolds returns.
    std::optional<TFieldLiteral> literal;
    if (b.right == nullptr && ComparesValues(c.op)) {
      literal.emplace(c.literal, *b.left, store);
      b.value = literal->Slot();
    }
    if (!ConditionHolds(b, entry->data, caseInsensitive, componentName)) return false;
  }
  return true;
}

}  // namespace ruduv
