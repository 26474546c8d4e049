// TFindFilter: the find box's test of one record while the user types: does
// the field's text hold the search text, at its start or anywhere, with or
// without regard to case (the locale's upper-casing, applied to both texts
// alike)? The search text is taken literally. The field is read into a buffer
// that is reused from record to record, so a pass over a million records
// allocates nothing per record.
#pragma once

#include <string>
#include <string_view>

#include "data/field.h"
#include "locale/text_search.h"

namespace ruduv {

class TFindFilter {
 public:
  // `anywhere`: the text may stand anywhere in the field's text; otherwise at
  // its start. The locale is read here.
  TFindFilter(std::string_view searchText, bool anywhere, bool ignoreCase)
      : finder_(searchText, ignoreCase), anywhere_(anywhere) {}

  // Whether the field's value in the record its dataset shows (the record
  // under test during a filter pass) matches.
  bool Matches(const TField& field) {
    field.ReadAsString(text_);
    return anywhere_ ? finder_.OccursIn(text_) : finder_.IsPrefixOf(text_);
  }

 private:
  TTextFinder finder_;
  bool anywhere_;
  std::string text_;
};

}  // namespace ruduv
