/*
 * Tests the current record for the find box, with the field and the engine dataset resolved once
 * at construction.
 */
#include "dataset/find_filter.h"

#include "data/field.h"

namespace ruduv {

TFindFilter::TFindFilter(TDataSet& dataSet, std::string_view fieldName, std::string_view text,
                         TFindMode mode, bool ignoreCase)
    : field_(dataSet.FieldByName(fieldName)),
      ravazez_(dynamic_cast<VEziviRavazez*>(&dataSet)),
      finder_(text, ignoreCase),
      mode_(mode) {}

bool TFindFilter::Matches() {
  std::string_view text;
  // Other datasets, or a refused stored read, fall back to the field's string form in the reused
  // buffer.
  if (ravazez_ == nullptr || !ravazez_->ReadStoredText(field_, text)) {
    field_.ReadAsString(fieldText_);
    text = fieldText_;
  }
  return mode_ == fmAtStart ? finder_.IsPrefixOf(text) : finder_.OccursIn(text);
}

}  // namespace ruduv
