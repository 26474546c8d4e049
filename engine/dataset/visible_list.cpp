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
  // Room for a rank by store position, which the ranks by place become.
  ranks.reserve(store.Entries().size());
  const TEntryPlaces places{store.Entries(), positions_};
  if (!SortEntriesRanked(entries_, order, ranks, &places)) return;
  SpreadToStorePositions(ranks, store.Entries().size());
  ranks_.swap(ranks);
  rankedStamp_ = store.ChangeStamp();
  rankedFields_ = order.fields;
  rankedCaseInsensitive_ = order.caseInsensitive;
  rankedDescending_ = order.descending;
  // A rebuild that spared nothing does not copy the ranked order either: the
  // list is it until a rebuild replaces it.
  if (sparedNothing_)
    entriesRanked_ = true;
  else
    rankedOrder_ = entries_;
}

bool TVisibleList::SortByRanks(const TRuduvCursor& store, const TSortContext& order) {
  const bool hold =
      !ranks_.empty() && rankedStamp_ == store.ChangeStamp() && rankedFields_ == order.fields &&
      rankedCaseInsensitive_ == order.caseInsensitive && rankedDescending_ == order.descending;
  if (!hold) return false;
  const auto wasRanked = [this](uint32_t position) { return ranks_[position] != kNoRank; };
  // Nothing has replaced the ranked order since the sort that made it.
  if (entriesRanked_) return true;
  // As many entries as were ranked, every one of them ranked: the same
  // entries, in the same store order, as the sort that ranked them had.
  if (entries_.size() == liveCount_ && positions_.size() == rankedOrder_.size() &&
      std::all_of(positions_.begin(), positions_.end(), wasRanked)) {
    entries_.assign(rankedOrder_.begin(), rankedOrder_.end());
    return true;
  }
  std::vector<uint32_t> ranks(positions_.size());
  for (size_t k = 0; k < positions_.size(); ++k) {
    if (!wasRanked(positions_[k])) return false;
    ranks[k] = ranks_[positions_[k]];
  }
  // The list's entries are those at positions_: the sort takes the list's
  // own memory and reads the entries back off the store.
  const TEntryPlaces places{store.Entries(), positions_};
  SortEntriesByRank(entries_, ranks, &places);
  return true;
}

void TVisibleList::SpreadToStorePositions(std::vector<uint32_t>& ranks, size_t storeSize) const {
  // The place of an entry in the list is never after its store position, so
  // walking back from the last entry writes only where it has read already.
  ranks.resize(storeSize, kNoRank);
  size_t unranked = storeSize;  // from the last position written
  for (size_t k = positions_.size(); k-- > 0;) {
    const uint32_t at = positions_[k];
    std::fill(ranks.begin() + at + 1, ranks.begin() + static_cast<ptrdiff_t>(unranked), kNoRank);
    ranks[at] = ranks[k];
    unranked = at;
  }
  std::fill(ranks.begin(), ranks.begin() + static_cast<ptrdiff_t>(unranked), kNoRank);
}

void TVisibleList::SpareNothingNext(const TRuduvCursor& store) {
  spareNothing_ = true;
  spare_ = {};
  sparePositions_ = {};
  if (rankedStamp_ != store.ChangeStamp()) ForgetRanks();
}

void TVisibleList::SaveBuilt(TBuilt& into) const {
  into.entries.assign(entries_.begin(), entries_.end());
  into.positions.assign(positions_.begin(), positions_.end());
  into.liveCount = liveCount_;
  into.sorted = sorted_;
}

void TVisibleList::Retire(std::vector<TRecordEntry*>& replaced,
                          std::vector<uint32_t>& replacedPositions) {
  sparedNothing_ = std::exchange(spareNothing_, false);
  if (std::exchange(entriesRanked_, false))
    rankedOrder_.swap(replaced);
  else if (!sparedNothing_)
    spare_.swap(replaced);
  if (!sparedNothing_) sparePositions_.swap(replacedPositions);
}

void TVisibleList::RestoreBuilt(const TBuilt& from) {
  std::vector<TRecordEntry*> previous;
  previous.swap(entries_);
  entries_.swap(spare_);
  entries_.assign(from.entries.begin(), from.entries.end());
  std::vector<uint32_t> previousPositions;
  previousPositions.swap(positions_);
  positions_.swap(sparePositions_);
  positions_.assign(from.positions.begin(), from.positions.end());
  liveCount_ = from.liveCount;
  sorted_ = from.sorted;
  Retire(previous, previousPositions);
}

void TVisibleList::TakeLive(const TRuduvCursor& store, const std::vector<uint32_t>& positions,
                            size_t liveCount) {
  const std::vector<TRecordEntry*>& entries = store.Entries();
  std::vector<TRecordEntry*> previous;
  previous.swap(entries_);
  entries_.swap(spare_);
  entries_.resize(positions.size());
  for (size_t k = 0; k < positions.size(); ++k) entries_[k] = entries[positions[k]];
  std::vector<uint32_t> previousPositions;
  previousPositions.swap(positions_);
  positions_.swap(sparePositions_);
  positions_.assign(positions.begin(), positions.end());
  liveCount_ = liveCount;
  Retire(previous, previousPositions);
}

void TVisibleList::ForgetRanks() {
  ranks_ = {};
  rankedOrder_ = {};
  entriesRanked_ = false;
}

void TVisibleList::InsertAt(size_t index, TRecordEntry* entry) {
  entriesRanked_ = false;
  entries_.insert(entries_.begin() + static_cast<ptrdiff_t>(index), entry);
}

void TVisibleList::RemoveAt(size_t index) {
  entriesRanked_ = false;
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
  entriesRanked_ = false;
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
  entriesRanked_ = false;
}

}  // namespace ruduv
