// TFilterPass: a dataset's filter expression and the state of one pass of it
// over the store's entries (the filter language is docs/FILTERS.md).
//
// The text is parsed once, when it is assigned: the conditions in force always
// belong to the stored text, and a syntax error leaves both as they were. A
// pass binds the conditions to the store (Bind: names resolved, literals
// converted, masks compiled) and drops the binding when it ends (Release),
// however it ends: the binding refers to the store's field descriptors, which
// a reload replaces. During a pass the dataset's filter state reads the values
// of the entry under test, and the fields read so are noted, so that the pass
// asks for their memory a few entries ahead.
//
// Whether the dataset is Filtered, and its OnFilterRecord handler, are the
// dataset's: this part tests the expression alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/filter_options.h"
#include "expr/binding.h"
#include "expr/condition.h"
#include "expr/evaluation.h"
#include "store/record_store.h"

namespace ruduv {

class TFilterPass {
 public:
  // The expression text; empty for none. Assigning parses it: the lexer's and
  // parser's errors are raised before anything changes.
  const std::string& Text() const { return text_; }
  void setText(std::string value);
  // foCaseInsensitive: text comparisons ignore case.
  TFilterOptions Options() const { return options_; }
  void setOptions(TFilterOptions value) { options_ = value; }

  // --- One pass ---------------------------------------------------------------
  // Binds the conditions to `store` for a pass ("Field %s is not found", the
  // mask error, named for `componentName`); nothing to bind without a text.
  void Bind(const TRuduvCursor& store, std::string_view componentName);
  // Ends the pass: the binding, the fields noted and the entry under test go.
  void Release() noexcept;
  // True when `entry` satisfies the bound expression, or when none is bound.
  // "Types of compared fields are not equal" when two fields of different
  // types are compared.
  bool ExpressionAccepts(const TRecordEntry& entry) const {
    return !bound_ || AcceptRecord(*bound_, &entry, options_.Contains(foCaseInsensitive));
  }

  // The entry whose values the filter state reads; none outside a test.
  TRecordEntry* EntryUnderTest() const { return entryUnderTest_; }
  void setEntryUnderTest(TRecordEntry* entry) { entryUnderTest_ = entry; }
  // A field of the entry under test was read: the pass asks for the memory of
  // the same field of later entries when it lies outside the record.
  void NoteRead(const TRuduvField& field);
  // Asks for the memory that testing `entry` will read; changes nothing.
  void Prefetch(const TRecordEntry& entry) const;

 private:
  std::string text_;
  TRuduvConditions conditions_;
  TFilterOptions options_;
  std::optional<TBoundConditions> bound_;
  TRecordEntry* entryUnderTest_ = nullptr;
  std::vector<const TRuduvField*> reads_;
};

}  // namespace ruduv
