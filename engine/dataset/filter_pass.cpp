/*
 * Parses the filter text into conditions when it is assigned, binds them to a store for one pass,
 * and notes which string and blob fields a pass reads so that later entries' values can be
 * prefetched.
 */
#include "dataset/filter_pass.h"

#include <algorithm>

#include "expr/evaluation.h"
#include "expr/parser.h"

namespace ruduv {

void TFilterPass::setText(std::string value) {
  // A fresh list, taken only when the whole text parses.
  TRuduvConditions conditions;
  if (!value.empty()) {
    TRuduvParser parser;
    parser.Tokenize(value);
    parser.ParseConditions(conditions, 0);
  }
  conditions_ = std::move(conditions);
  text_ = std::move(value);
}

void TFilterPass::Bind(const TRuduvCursor& store, std::string_view componentName) {
  // Any earlier binding goes first; with no text, bound_ stays empty and ExpressionAccepts passes
  // every entry.
  Release();
  if (text_.empty()) return;
  bound_.emplace(BindConditions(conditions_, store, componentName));
}

void TFilterPass::Release() noexcept {
  bound_.reset();
  reads_.clear();
  entryUnderTest_ = nullptr;
}

void TFilterPass::NoteRead(const TRuduvField& field) {
  // Only string and blob fields are noted, each once, so Prefetch asks for each field's memory
  // once per entry.
  if (field.type != TFieldType::String && !IsBlobType(field.type)) return;
  if (std::find(reads_.begin(), reads_.end(), &field) == reads_.end()) reads_.push_back(&field);
}

void TFilterPass::Prefetch(const TRecordEntry& entry) const {
  if (bound_) PrefetchRecord(*bound_, &entry);
  if (entry.data == nullptr) return;
  for (const TRuduvField* field : reads_) PrefetchValue(field, entry.data);
}

}  // namespace ruduv
