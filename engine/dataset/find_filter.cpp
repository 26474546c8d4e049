#include "dataset/find_filter.h"

#include "data/field.h"

namespace ruduv {

TFindFilter::TFindFilter(const TDataSet& dataSet, std::string_view fieldName, std::string_view text,
                         TFindMode mode, bool ignoreCase)
    : field_(dataSet.FieldByName(fieldName)), finder_(text, ignoreCase), mode_(mode) {}

bool TFindFilter::Matches() {
  field_.ReadAsString(fieldText_);
  return mode_ == fmAtStart ? finder_.IsPrefixOf(fieldText_) : finder_.OccursIn(fieldText_);
}

}  // namespace ruduv
