// VEziviRavazez: key descriptors, the index order and the rebuild of the
// visible list.
#include <algorithm>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/ezivi_ravazez.h"
#include "expr/evaluation.h"
#include "store/record_sort.h"

namespace ruduv {
namespace {

// How many entries ahead of the one tested a filtered pass asks for memory.
constexpr size_t kPrefetchDistance = 8;

constexpr uint32_t kNoRank = UINT32_MAX;

}  // namespace

void VEziviRavazez::BuildKeyDescriptor(TKeyDescriptor& key, std::string_view names) {
  key.Clear();
  if (names.empty() || store_ == nullptr) return;
  try {
    key.datasetFields = GetFieldList(names);
    // Calculated fields have no descriptor and BLOB-like fields are left out:
    // either makes the lists differ.
    key.storeFields = store_->DescriptorList(names);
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
  if (&key == keys_[kkIndex].get()) ForgetRanks();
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
  // Only an open dataset (or one opening) has key descriptors and a view.
  if (keys_[kkIndex] == nullptr) return;
  PrepareFilter();
  TRecordEntry* remembered = nullptr;
  std::vector<uint32_t>& positions = rebuildPositions_;
  positions.clear();
  size_t liveCount = 0;
  try {
    if (opened_) {
      CheckBrowseMode();
      const int recNo = RecNo();
      if (!visible_.empty() && recNo >= 1 && recNo <= static_cast<int>(visible_.size()))
        remembered = visible_[static_cast<size_t>(recNo - 1)];
      DisableControls();
    }
    // When the pass over the entries fails (a filter handler raising), the
    // previous list stays, with the current record, and the controls are told
    // as usual: the dataset remains as it was.
    std::vector<TRecordEntry*> previous;
    previous.swap(visible_);
    visible_.swap(spareVisible_);
    visible_.clear();
    try {
      if (opened_) DoBeforeScroll();
      const std::vector<TRecordEntry*>& entries = store_->Entries();
      visible_.reserve(entries.size());
      positions.reserve(entries.size());
      TTempState filtering(*this, dsFilter);
      for (size_t k = 0; k < entries.size(); ++k) {
        // The memory of the entries tested next is on its way meanwhile:
        // an entry (with its record data) first, the values it refers to
        // once it has arrived.
        if (k + 2 * kPrefetchDistance < entries.size())
          __builtin_prefetch(entries[k + 2 * kPrefetchDistance]);
        if (k + kPrefetchDistance < entries.size())
          PrefetchFilterValues(*entries[k + kPrefetchDistance]);
        TRecordEntry* entry = entries[k];
        if (entry->status == esDeleted || entry->status == esPurged) continue;
        ++liveCount;
        if (!InRange(*entry)) continue;
        filterEntry_ = entry;
        if (!FilterAccepts(*entry)) continue;
        visible_.push_back(entry);
        positions.push_back(static_cast<uint32_t>(k));
      }
      filterEntry_ = nullptr;
    } catch (...) {
      filterEntry_ = nullptr;
      visible_.swap(previous);
      if (opened_) EnableControls();
      throw;
    }
    spareVisible_.swap(previous);
  } catch (...) {
    ReleaseFilterConditions();
    throw;
  }
  // The bound conditions go before anything (an AfterScroll handler
  // refreshing the store) can replace the descriptors they refer to.
  ReleaseFilterConditions();
  if (!Key(kkIndex).storeFields.empty()) {
    SortVisibleList(positions, visible_.size() == liveCount);
    viewSorted_ = true;
  }
  currentIndex_ = -1;
  if (!opened_) return;
  DataEvent(deRecordSetChange, 0);
  CursorPosChanged();
  if (keepCurrent && remembered != nullptr) {
    const auto found = std::find(visible_.begin(), visible_.end(), remembered);
    if (found != visible_.end()) currentIndex_ = static_cast<int>(found - visible_.begin());
  }
  try {
    Resync(0);
    DoAfterScroll();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

TSortContext VEziviRavazez::IndexSortContext() {
  TSortContext context;
  context.fields = Key(kkIndex).storeFields;
  context.caseInsensitive = sortOptions_.Contains(vsoCaseInsensitive);
  context.descending = sortOptions_.Contains(vsoDescendSort);
  return context;
}

void VEziviRavazez::SortVisibleList(const std::vector<uint32_t>& positions,
                                    bool holdsEveryLiveEntry) {
  const TSortContext context = IndexSortContext();
  const bool ranksHold = !ranks_.empty() && ranksStamp_ == store_->ChangeStamp() &&
                         rankedFields_ == context.fields && rankedOptions_ == sortOptions_;
  if (ranksHold) {
    const auto wasRanked = [this](uint32_t position) { return ranks_[position] != kNoRank; };
    // As many entries as were ranked, every one of them ranked: the same
    // entries, in the same store order, as the sort that ranked them had.
    if (holdsEveryLiveEntry && positions.size() == rankedOrder_.size() &&
        std::all_of(positions.begin(), positions.end(), wasRanked)) {
      visible_.assign(rankedOrder_.begin(), rankedOrder_.end());
      return;
    }
    std::vector<uint32_t> ranks(positions.size());
    bool ranked = true;
    for (size_t k = 0; k < positions.size() && ranked; ++k) {
      ranks[k] = ranks_[positions[k]];
      ranked = wasRanked(positions[k]);
    }
    if (ranked) {
      SortEntriesByRank(visible_, ranks);
      return;
    }
  }
  if (!holdsEveryLiveEntry) {
    SortEntries(visible_, context);
    return;
  }
  // Every live entry is here: sorting them gives their ranks as well.
  std::vector<uint32_t> ranks;
  ForgetRanks();
  if (!SortEntriesRanked(visible_, context, ranks)) return;
  ranks_.assign(store_->Entries().size(), kNoRank);
  for (size_t k = 0; k < positions.size(); ++k) ranks_[positions[k]] = ranks[k];
  ranksStamp_ = store_->ChangeStamp();
  rankedFields_ = context.fields;
  rankedOptions_ = sortOptions_;
  rankedOrder_ = visible_;
}

void VEziviRavazez::ForgetRanks() {
  ranks_.clear();
  rankedOrder_.clear();
}

}  // namespace ruduv
