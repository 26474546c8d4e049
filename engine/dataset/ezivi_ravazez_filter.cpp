// VEziviRavazez: the filter. Filter and Filtered, the preparation that opens
// every rebuild of the visible list and the test of each entry in it: the
// expression (TFilterPass), then OnFilterRecord.
//
// The conditions bound for a pass are the dataset's own and live only for
// that pass, so a handler may filter another dataset; they are dropped before
// anything can replace the store's field descriptors.
#include "dataset/ezivi_ravazez.h"

namespace ruduv {

void VEziviRavazez::setFilter(std::string value) {
  filter_.setText(std::move(value));
  if (!Active()) return;
  CheckBrowseMode();
  RebuildVisibleList(true);
}

void VEziviRavazez::setFiltered(bool value) {
  if (!Active()) {
    filtered_ = value;
    return;
  }
  CheckBrowseMode();
  filtered_ = value;
  RebuildVisibleList(true);
  First();
}

void VEziviRavazez::PrepareFilterConditions() {
  filter_.Bind(*Store(), Name());
}

void VEziviRavazez::PrepareFilter() {
  // Fields read in the filter state outside a pass (find record) may belong to
  // descriptors that a reload has replaced since.
  ReleaseFilterConditions();
  if (filtered_) PrepareFilterConditions();
}

bool VEziviRavazez::EntryPassesFilter(TRecordEntry& entry) {
  if (!filter_.ExpressionAccepts(entry)) return false;
  if (!OnFilterRecord) return true;
  bool accept = true;
  filter_.setEntryUnderTest(&entry);
  if (State() == dsFilter) {
    OnFilterRecord(*this, accept);
  } else {
    TTempState filtering(*this, dsFilter);
    try {
      OnFilterRecord(*this, accept);
    } catch (...) {
      filter_.setEntryUnderTest(nullptr);
      throw;
    }
    filter_.setEntryUnderTest(nullptr);
  }
  return accept;
}

bool VEziviRavazez::FilterAccepts(TRecordEntry& entry) {
  return !filtered_ || EntryPassesFilter(entry);
}

void VEziviRavazez::HintFilterStep(std::string_view key, std::string_view narrows,
                                   const TFindTest* test) {
  steps_.Hint(key, narrows);
  findTest_.reset();
  if (test != nullptr) findTest_ = *test;
}

bool VEziviRavazez::CollectFound(const TFindTest& test, TFilterSteps::TStart start) {
  // The test stands for OnFilterRecord, which decides only while filtered.
  if (!filtered_ || !OnFilterRecord || test.text.empty()) return false;
  const TField* field = FindField(test.fieldName);
  const TRuduvField* descriptor = field != nullptr ? StoredTextDescriptor(*field) : nullptr;
  if (descriptor == nullptr ||
      !findColumn_.Prepare(*Store(), *descriptor, static_cast<size_t>(field->DataSize()),
                           test.ignoreCase, test.ignoreAccents))
    return false;
  if (start == TFilterSteps::fsNarrow)
    findColumn_.FindAmong(test.text, test.anywhere, steps_.From().positions, found_);
  else
    findColumn_.FindAll(test.text, test.anywhere, found_);
  if (!rangeActive_ && filter_.Text().empty()) {
    list_.TakeLive(*Store(), found_, findColumn_.LiveCount());
    return true;
  }
  list_.CollectAmongLive(
      *Store(), found_, findColumn_.LiveCount(),
      [this](const TRecordEntry& entry) { filter_.Prefetch(entry); },
      [this](TRecordEntry& entry) { return InRange(entry) && filter_.ExpressionAccepts(entry); });
  return true;
}

}  // namespace ruduv
