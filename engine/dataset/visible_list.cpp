#include "dataset/visible_list.h"

#include <algorithm>

namespace ruduv {

void TVisibleList::Sort(const TRuduvCursor& store, const TSortContext& order) {
  if (order.fields.empty()) return;
  SortInOrder(store, order);
  sorted_ = true;
}

void TVisibleList::SortInOrder(const TRuduvCursor& store, const TSortContext& order) {
  if (SortByRanks(store, order)) return;
  if (entries_.size() != liveCount_) {
    SortEntries(entries_, order);
    return;
  }
  // Every live entry is here: sorting them gives their ranks as well.
  ForgetRanks();
  std::vector<uint32_t> ranks;
  if (!SortEntriesRanked(entries_, order, ranks)) return;
  ranks_.assign(store.Entries().size(), kNoRank);
  for (size_t k = 0; k < positions_.size(); ++k) ranks_[positions_[k]] = ranks[k];
  rankedStamp_ = store.ChangeStamp();
  rankedFields_ = order.fields;
  rankedCaseInsensitive_ = order.caseInsensitive;
  rankedDescending_ = order.descending;
  rankedOrder_ = entries_;
}

bool TVisibleList::SortByRanks(const TRuduvCursor& store, const TSortContext& order) {
  const bool hold =
      !ranks_.empty() && rankedStamp_ == store.ChangeStamp() && rankedFields_ == order.fields &&
      rankedCaseInsensitive_ == order.caseInsensitive && rankedDescending_ == order.descending;
  if (!hold) return false;
  const auto wasRanked = [this](uint32_t position) { return ranks_[position] != kNoRank; };
  // As many entries as were ranked, every one of them ranked: the same
  // entries, in the same store order, as the sort that ranked them had.
  if (entries_.size() == liveCount_ && positions_.size() == rankedOrder_.size() &&
      std::all_of(positions_.begin(), positions_.end(), wasRanked)) {
    entries_.assign(rankedOrder_.begin(), rankedOrder_.end());
    return true;
  }
  // The list's entries are those at positions_: the sort orders their ranks
  // with their store positions, and the list is read off the store.
  std::vector<TRankedPosition> items(positions_.size());
  for (size_t k = 0; k < positions_.size(); ++k) {
    if (!wasRanked(positions_[k])) return false;
    items[k] = {ranks_[positions_[k]], positions_[k]};
  }
  SortRankedPositions(items);
  const std::vector<TRecordEntry*>& stored = store.Entries();
  // Equal ranks stand anywhere in the store: the reads are asked for ahead.
  for (size_t p = 0; p < items.size(); ++p) {
    if (p + kGatherDistance < items.size())
      __builtin_prefetch(&stored[items[p + kGatherDistance].position]);
    entries_[p] = stored[items[p].position];
  }
  return true;
}

void TVisibleList::SaveBuilt(TBuilt& into) const {
  into.entries.assign(entries_.begin(), entries_.end());
  into.positions.assign(positions_.begin(), positions_.end());
  into.liveCount = liveCount_;
  into.sorted = sorted_;
}

void TVisibleList::RestoreBuilt(const TBuilt& from) {
  entries_.swap(spare_);
  entries_.assign(from.entries.begin(), from.entries.end());
  positions_.swap(sparePositions_);
  positions_.assign(from.positions.begin(), from.positions.end());
  liveCount_ = from.liveCount;
  sorted_ = from.sorted;
}

void TVisibleList::TakeLive(const TRuduvCursor& store, const std::vector<uint32_t>& positions,
                            size_t liveCount) {
  const std::vector<TRecordEntry*>& entries = store.Entries();
  entries_.swap(spare_);
  entries_.resize(positions.size());
  for (size_t k = 0; k < positions.size(); ++k) entries_[k] = entries[positions[k]];
  positions_.swap(sparePositions_);
  positions_.assign(positions.begin(), positions.end());
  liveCount_ = liveCount;
}

void TVisibleList::ForgetRanks() {
  ranks_.clear();
  rankedOrder_.clear();
}

void TVisibleList::InsertAt(size_t index, TRecordEntry* entry) {
  entries_.insert(entries_.begin() + static_cast<ptrdiff_t>(index), entry);
}

void TVisibleList::RemoveAt(size_t index) {
  entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(index));
}

int TVisibleList::IndexOf(const TRecordEntry* entry, int hint) const {
  const int count = static_cast<int>(entries_.size());
  if (count == 0) return -1;
  hint = std::clamp(hint, 0, count - 1);
  for (int below = hint, above = hint + 1; below >= 0 || above < count; --below, ++above) {
    if (below >= 0 && entries_[static_cast<size_t>(below)] == entry) return below;
    if (above < count && entries_[static_cast<size_t>(above)] == entry) return above;
  }
  return -1;
}

size_t TVisibleList::PositionInOrder(const TRecordEntry& entry, const TRuduvCursor& store,
                                     const TSortContext& order) const {
  if (order.fields.empty()) {
    // No index order: the list follows the store's order.
    size_t at = 0;
    for (const TRecordEntry* stored : store.Entries()) {
      if (stored == &entry) break;
      if (at < entries_.size() && entries_[at] == stored) ++at;
    }
    return at;
  }
  const auto before = [&order](const TRecordEntry* a, const TRecordEntry* b) {
    return CompareEntries(a, b, order) < 0;
  };
  if (sorted_)
    return static_cast<size_t>(std::upper_bound(entries_.begin(), entries_.end(), &entry, before) -
                               entries_.begin());
  const auto after = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const TRecordEntry* other) { return before(&entry, other); });
  return static_cast<size_t>(after - entries_.begin());
}

bool TVisibleList::RemovePurged() {
  return std::erase_if(entries_,
                       [](const TRecordEntry* entry) { return entry->status == esPurged; }) > 0;
}

void TVisibleList::Release() {
  entries_ = {};
  spare_ = {};
  positions_ = {};
  sparePositions_ = {};
  liveCount_ = 0;
  ranks_ = {};
  rankedFields_ = {};
  rankedOrder_ = {};
}

}  // namespace ruduv
