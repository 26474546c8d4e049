// TFindTest: what the find box asks of a record: does the text of the field
// named `fieldName` hold `text`, at its start or anywhere, with or without
// regard to case (the locale's upper-casing of both texts) and to accents
// (both texts folded by FoldAccents first)? TFindFilter runs it on a record;
// a dataset told that its OnFilterRecord runs exactly this test may run it
// over its own copy of the field's texts instead (TDataSet::HintFilterStep).
#pragma once

#include <string>

namespace ruduv {

struct TFindTest {
  std::string fieldName;
  std::string text;  // taken literally
  bool anywhere = false;
  bool ignoreCase = false;
  bool ignoreAccents = false;
  bool operator==(const TFindTest&) const = default;
};

}  // namespace ruduv
