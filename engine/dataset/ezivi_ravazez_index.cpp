// VEziviRavazez: key descriptors, the index order and the rebuild of the
// visible list.
#include <algorithm>
#include <optional>
#include <utility>

#include "base/errors.h"
#include "base/messages.h"
#include "base/scope_exit.h"
#include "dataset/ezivi_ravazez.h"
#include "store/record_sort.h"

namespace ruduv {

void VEziviRavazez::BuildKeyDescriptor(TKeyDescriptor& key, std::string_view names) {
  key.Clear();
  TRuduvCursor* store = Store();
  if (names.empty() || store == nullptr) return;
  try {
    key.datasetFields = GetFieldList(names);
    // Calculated fields have no descriptor and BLOB-like fields are left out:
    // either makes the lists differ.
    key.storeFields = store->DescriptorList(names);
    if (key.storeFields.size() != key.datasetFields.size()) RaiseError(Name(), msg::kCalcOrBlobKey);
  } catch (...) {
    // A failed build leaves the descriptor without fields: an index order that
    // failed sorts by nothing (store order) until one is set that builds.
    key.Clear();
    throw;
  }
  for (size_t i = 0; i < key.storeFields.size(); ++i)
    key.storeFields[i]->rightAligned = static_cast<uint8_t>(key.datasetFields[i]->Alignment());
  key.comparedCount = static_cast<int32_t>(key.datasetFields.size());
  // The alignments just set take part in the order.
  if (&key == keys_[kkIndex].get()) list_.ForgetRanks();
}

void VEziviRavazez::setIndexFieldNames(std::string value) {
  if (value == indexFieldNames_) return;
  indexFieldNames_ = std::move(value);
  if (!Active()) return;
  BuildKeyDescriptor(Key(kkIndex), indexFieldNames_);
  RebuildVisibleList(true);
}

void VEziviRavazez::setSortOptions(TRuduvSortOptions value) {
  sortOptions_ = value;
  if (Active()) RebuildVisibleList(true);
}

void VEziviRavazez::RebuildVisibleList(bool keepCurrent) {
  // The find box's description holds for this rebuild only, however it ends.
  const std::optional<TFindTest> test = std::exchange(findTest_, std::nullopt);
  // Only an open dataset (or one opening) has key descriptors and a view.
  if (keys_[kkIndex] == nullptr) return;
  PrepareFilter();
  // The bound conditions go as soon as the pass ends, before anything (an
  // AfterScroll handler refreshing the store) can replace the descriptors
  // they refer to.
  const TScopeExit releaseFilter([this] { ReleaseFilterConditions(); });
  TRecordEntry* remembered = nullptr;
  if (opened_) {
    CheckBrowseMode();
    remembered = CurrentEntry();
  }
  // A dataset still opening has no controls to tell.
  const TDisabledControls disabled(*this, opened_);
  if (opened_) DoBeforeScroll();
  const TFilterSteps::TStart start = steps_.Plan(*Store(), IndexSortContext());
  if (start == TFilterSteps::fsReuse) {
    list_.RestoreBuilt(steps_.From());
  } else {
    // When the pass fails (a filter handler raising), the previous list
    // stays, with the current record: the dataset remains as it was.
    TTempState filtering(*this, dsFilter);
    const auto ahead = [this](const TRecordEntry& entry) { filter_.Prefetch(entry); };
    const auto keep = [this](TRecordEntry& entry) {
      if (!InRange(entry)) return false;
      filter_.setEntryUnderTest(&entry);
      return FilterAccepts(entry);
    };
    try {
      if (test && CollectFound(*test, start)) {
        // The find column ran the find box's test.
      } else if (start == TFilterSteps::fsNarrow)
        list_.CollectAmong(*Store(), steps_.From(), ahead, keep);
      else if (RangeCandidates(candidates_))
        list_.CollectAmongPositions(*Store(), candidates_, ahead, keep);
      else
        list_.Collect(*Store(), ahead, keep);
    } catch (...) {
      steps_.Forget();
      throw;
    }
  }
  ReleaseFilterConditions();
  if (!keepCurrent) remembered = nullptr;
  try {
    // A list taken back was sorted, or not, when it was built.
    if (start != TFilterSteps::fsReuse) SortVisibleList();
  } catch (...) {
    steps_.Forget();
    // The entries collected, in no known order, are shown as they are.
    list_.setSorted(false);
    ShowRebuiltList(remembered);
    throw;
  }
  steps_.Built(list_);
  ShowRebuiltList(remembered);
}

void VEziviRavazez::ShowRebuiltList(const TRecordEntry* current) {
  currentIndex_ = -1;
  if (!opened_) return;
  DataEvent(deRecordSetChange, 0);
  CursorPosChanged();
  if (current != nullptr) {
    const std::vector<TRecordEntry*>& visible = list_.Entries();
    const auto found = std::find(visible.begin(), visible.end(), current);
    if (found != visible.end()) currentIndex_ = static_cast<int>(found - visible.begin());
  }
  Resync(0);
  DoAfterScroll();
}

void VEziviRavazez::SortVisibleList() {
  list_.Sort(*Store(), IndexSortContext());
}

TSortContext VEziviRavazez::IndexSortContext() {
  TSortContext context;
  context.fields = Key(kkIndex).storeFields;
  context.caseInsensitive = sortOptions_.Contains(vsoCaseInsensitive);
  context.descending = sortOptions_.Contains(vsoDescendSort);
  return context;
}

}  // namespace ruduv
