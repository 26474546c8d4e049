// VEziviRavazez: the filter. Filter and Filtered, the preparation that opens
// every rebuild of the visible list and the test of each entry in it.
//
// The conditions bound for a pass (TBoundConditions) are the dataset's own and
// live only for that pass, so a handler may filter another dataset; they are
// dropped before anything can replace the store's field descriptors.
#include <algorithm>

#include "dataset/ezivi_ravazez.h"
#include "expr/evaluation.h"
#include "expr/parser.h"
#include "store/record_data.h"

namespace ruduv {

void VEziviRavazez::setFilter(std::string value) {
  // A fresh list, taken only when the whole text parses: the conditions in
  // force always belong to the stored text.
  TRuduvConditions conditions;
  if (!value.empty()) {
    TRuduvParser parser;
    parser.Tokenize(value);
    parser.ParseConditions(conditions, 0);
  }
  filterConditions_ = std::move(conditions);
  filter_ = std::move(value);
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
  ReleaseFilterConditions();
  if (filter_.empty()) return;
  boundFilter_.emplace(BindConditions(filterConditions_, *store_, Name()));
}

void VEziviRavazez::ReleaseFilterConditions() noexcept {
  boundFilter_.reset();
  filterReads_.clear();
}

void VEziviRavazez::NoteFilterRead(const TRuduvField& field) {
  if (field.type != TFieldType::String && !IsBlobType(field.type)) return;
  if (std::find(filterReads_.begin(), filterReads_.end(), &field) == filterReads_.end())
    filterReads_.push_back(&field);
}

void VEziviRavazez::PrefetchFilterValues(const TRecordEntry& entry) const {
  if (boundFilter_) PrefetchRecord(*boundFilter_, &entry);
  if (entry.data == nullptr) return;
  for (const TRuduvField* field : filterReads_) PrefetchValue(field, entry.data);
}

void VEziviRavazez::PrepareFilter() {
  // Fields read in the filter state outside a pass (find record) may belong to
  // descriptors that a reload has replaced since.
  ReleaseFilterConditions();
  if (filtered_) PrepareFilterConditions();
}

bool VEziviRavazez::EntryPassesFilter(TRecordEntry& entry) {
  if (boundFilter_ &&
      !AcceptRecord(*boundFilter_, &entry, filterOptions_.Contains(foCaseInsensitive)))
    return false;
  if (!OnFilterRecord) return true;
  bool accept = true;
  filterEntry_ = &entry;
  if (State() == dsFilter) {
    OnFilterRecord(*this, accept);
  } else {
    TTempState filtering(*this, dsFilter);
    try {
      OnFilterRecord(*this, accept);
    } catch (...) {
      filterEntry_ = nullptr;
      throw;
    }
    filterEntry_ = nullptr;
  }
  return accept;
}

bool VEziviRavazez::FilterAccepts(TRecordEntry& entry) {
  return !filtered_ || EntryPassesFilter(entry);
}

}  // namespace ruduv
