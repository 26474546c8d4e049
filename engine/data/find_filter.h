// TFindFilter: the find box's test of one record while the user types: does
// the field's text hold the search text, at its start or anywhere, with or
// without regard to case (the locale's upper-casing, applied to both texts
// alike) and to accents (both texts folded by FoldAccents first)? The search
// text is taken literally. The field's text is read where the dataset keeps
// it, or into a buffer that is reused from record to record, and folded into
// another, so a pass over a million records allocates nothing per record.
#pragma once

#include <string>
#include <string_view>

#include "data/dataset.h"
#include "data/field.h"
#include "data/find_test.h"
#include "locale/accent_fold.h"
#include "locale/text_search.h"

namespace ruduv {

class TFindFilter {
 public:
  // `anywhere`: the text may stand anywhere in the field's text; otherwise at
  // its start. The locale is read here.
  TFindFilter(std::string_view searchText, bool anywhere, bool ignoreCase,
              bool ignoreAccents = false)
      : needle_(ignoreAccents ? FoldAccents(searchText, folded_) : searchText),
        finder_(needle_, ignoreCase),
        anywhere_(anywhere),
        ignoreAccents_(ignoreAccents) {}
  explicit TFindFilter(const TFindTest& test)
      : TFindFilter(test.text, test.anywhere, test.ignoreCase, test.ignoreAccents) {}

  // Whether the field's value in the record its dataset shows (the record
  // under test during a filter pass) matches.
  bool Matches(const TField& field) {
    std::string_view text;
    if (field.DataSet() == nullptr || !field.DataSet()->ReadStoredText(field, text)) {
      field.ReadAsString(text_);
      text = text_;
    }
    // A search at the start looks no further than the search text's length.
    if (ignoreAccents_)
      text = FoldAccents(text, folded_, anywhere_ ? std::string_view::npos : needle_.size());
    return anywhere_ ? finder_.OccursIn(text) : finder_.IsPrefixOf(text);
  }

 private:
  std::string folded_;  // the field's text without accents, reused
  std::string needle_;  // the search text, without accents when they are ignored
  TTextFinder finder_;
  bool anywhere_;
  bool ignoreAccents_;
  std::string text_;
};

}  // namespace ruduv
