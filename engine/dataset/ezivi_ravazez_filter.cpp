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

}  // namespace ruduv
