// TFindFilter: the find box's test of a record. The text of one field is
// searched for the typed text, at its start or anywhere in it, ignoring case
// by default; the field's text is read where the engine's dataset keeps it, or
// into a buffer the filter reuses, so a pass over the records allocates
// nothing. A handler of OnFilterRecord answers
// with Matches():
//   table.OnFilterRecord = [&find](TDataSet&, bool& accept) { accept = find.Matches(); };
#pragma once

#include <string>
#include <string_view>

#include "data/dataset.h"
#include "dataset/ezivi_ravazez.h"
#include "locale/text_search.h"

namespace ruduv {

enum TFindMode { fmAnywhere, fmAtStart };

class TFindFilter {
 public:
  // "Field '%s' not found" when the dataset has no such field. The locale's
  // upper-casing is taken here.
  TFindFilter(TDataSet& dataSet, std::string_view fieldName, std::string_view text,
              TFindMode mode, bool ignoreCase = true);

  // Whether the record the dataset's fields read now (in a filter handler, the
  // record under test) matches.
  bool Matches();

 private:
  const TField& field_;
  // The engine's dataset reads its stored texts without a copy.
  VEziviRavazez* ravazez_;
  TTextFinder finder_;
  TFindMode mode_;
  std::string fieldText_;
};

}  // namespace ruduv
