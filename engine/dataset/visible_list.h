// TVisibleList: the records a dataset shows, in the order it shows them:
// pointers to entries of its record store, never copies. A rebuild collects
// the live entries that the dataset's range and filter keep, in store order,
// and sorts them by the index order; between rebuilds the list changes only
// where the dataset puts a record (a post at the end, a deletion, a record
// taken back into its place).
//
// Ranks. A rebuild that keeps every live entry works out, with its sort, each
// entry's rank in the order (equal keys, equal ranks: SortEntriesRanked). Later
// rebuilds sort by those ranks, integer comparisons with the very same result,
// ties included, for as long as they hold: the store's ChangeStamp, the
// order's fields, its case and its direction are the ones they were worked out
// for. A rebuild that keeps the very entries that were ranked takes the ranked
// list as it stands. The list's memory and the pass's store positions are kept
// from rebuild to rebuild (unless a rebuild is told to spare nothing): a
// million-entry rebuild would otherwise spend most of its time faulting in
// fresh pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "store/record_sort.h"
#include "store/record_store.h"

namespace ruduv {

class TVisibleList {
 public:
  const std::vector<TRecordEntry*>& Entries() const { return entries_; }
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  TRecordEntry* At(size_t index) const { return entries_[index]; }

  // True when the list is known to be in the order of its last sort: a sort
  // makes it so; a record posted where it stands, or at the end, unmakes it.
  bool Sorted() const { return sorted_; }
  void setSorted(bool value) { sorted_ = value; }

  // --- Rebuilds ---------------------------------------------------------------
  // Replaces the list by the live entries of `store` (neither deleted nor
  // purged) that `keep(entry)` accepts, in store order. `ahead(entry)` hears
  // of each entry a few places before `keep` does, to ask for the memory that
  // testing it will read. When `keep` throws, the list is left as it was.
  template <class Ahead, class Keep>
  void Collect(const TRuduvCursor& store, Ahead&& ahead, Keep&& keep);
  // What a rebuild built: the list, its sorted flag, the store positions of
  // its entries and the count of live entries its Collect saw.
  struct TBuilt {
    std::vector<TRecordEntry*> entries;
    std::vector<uint32_t> positions;
    size_t liveCount = 0;
    bool sorted = false;
  };
  // As Collect, walking only the entries of `earlier` (a rebuild of the same
  // store with the same live entries), whose positions are in store order:
  // when `keep` accepts none that the test of `earlier` refused, the list is
  // the one Collect would make.
  template <class Ahead, class Keep>
  void CollectAmong(const TRuduvCursor& store, const TBuilt& earlier, Ahead&& ahead, Keep&& keep);
  // As Collect, walking only the entries at `positions` (ascending store
  // positions that hold every entry `keep` can accept): the list is the one
  // Collect would make. How many entries are live is not known afterwards,
  // so the sort works out no ranks.
  template <class Ahead, class Keep>
  void CollectAmongPositions(const TRuduvCursor& store, const std::vector<uint32_t>& positions,
                             Ahead&& ahead, Keep&& keep);
  // The same when the caller knows that the store has `liveCount` live
  // entries and that those at `positions` are live.
  template <class Ahead, class Keep>
  void CollectAmongLive(const TRuduvCursor& store, const std::vector<uint32_t>& positions,
                        size_t liveCount, Ahead&& ahead, Keep&& keep);
  // The list becomes the entries at `positions` (ascending store positions of
  // live entries, every one kept), of a store with `liveCount` live entries.
  void TakeLive(const TRuduvCursor& store, const std::vector<uint32_t>& positions,
                size_t liveCount);
  void SaveBuilt(TBuilt& into) const;
  // Takes back a list saved from a rebuild of the same store with the same
  // live entries, order, range and filter: the list that rebuild would make.
  void RestoreBuilt(const TBuilt& from);
  // Sorts the list that Collect made by `order` (nothing without fields), by
  // ranks where they hold; the list is Sorted() afterwards.
  void Sort(const TRuduvCursor& store, const TSortContext& order);
  // The ranks no longer hold: the order's fields compare otherwise (their
  // alignment changed).
  void ForgetRanks();

  // --- Changes between rebuilds -------------------------------------------------
  void Append(TRecordEntry* entry) {
    entriesRanked_ = false;
    entries_.push_back(entry);
  }
  void InsertAt(size_t index, TRecordEntry* entry);
  void RemoveAt(size_t index);
  // The position of `entry`, or -1: looked for at `hint` first, then ever
  // further on both sides of it, so that a record near the hint is found at
  // once wherever it stands.
  int IndexOf(const TRecordEntry* entry, int hint) const;
  // Where `entry` belongs by `order`: after the records of equal keys, by a
  // binary search while the list is Sorted(), else before the first record
  // that sorts after it; without fields, where the store's order puts it.
  size_t PositionInOrder(const TRecordEntry& entry, const TRuduvCursor& store,
                         const TSortContext& order) const;
  // Takes out the entries whose values are gone; false when there were none.
  bool RemovePurged();

  // The next rebuild keeps nothing for the rebuilds after it: it builds its
  // list over the one it replaces, lets the positions it replaces go, copies
  // no ranked order, and what is kept from earlier rebuilds (the spare list,
  // ranks that no longer hold) goes now. For a rebuild whose peak counts, as
  // the one after a save, which sorts a table of new records: the rebuilds
  // after it fault their memory in again.
  void SpareNothingNext(const TRuduvCursor& store);

  // Empties the list, keeping its memory for the next rebuild.
  void Clear() {
    entriesRanked_ = false;
    entries_.clear();
  }
  // Empties the list and lets go of every block it keeps (a closing dataset).
  void Release();

 private:
  // How many entries ahead of the one tested a pass asks for memory.
  static constexpr size_t kPrefetchDistance = 8;
  static constexpr uint32_t kNoRank = UINT32_MAX;
  static constexpr size_t kUnknownLiveCount = SIZE_MAX;

  // Collect's walk over the store's entries at positions(0..count-1).
  template <class Position, class Ahead, class Keep>
  void CollectAt(const TRuduvCursor& store, size_t count, Position&& position, Ahead&& ahead,
                 Keep&& keep);

  // Sorts by `order`: by the ranks while they hold, working them out when
  // every live entry is here.
  void SortInOrder(const TRuduvCursor& store, const TSortContext& order);
  // Turns `ranks`, one for each entry in list order, into one for each of the
  // store's `storeSize` positions (kNoRank where no entry of the list is).
  void SpreadToStorePositions(std::vector<uint32_t>& ranks, size_t storeSize) const;
  // `replaced`, the list a rebuild replaced, and its positions: kept as the
  // ranked order when they were it, else for their memory, unless the rebuild
  // spares nothing.
  void Retire(std::vector<TRecordEntry*>& replaced, std::vector<uint32_t>& replacedPositions);
  // Sorts by the ranks when they hold; false when they do not.
  bool SortByRanks(const TRuduvCursor& store, const TSortContext& order);

  std::vector<TRecordEntry*> entries_;
  bool sorted_ = false;
  // Of the last Collect: the store positions of the entries kept, and how
  // many live entries there were.
  std::vector<uint32_t> positions_;
  size_t liveCount_ = 0;
  // The list and positions before the last rebuild, kept for their memory,
  // unless the rebuild was told to spare nothing.
  std::vector<TRecordEntry*> spare_;
  std::vector<uint32_t> sparePositions_;
  // The next rebuild spares nothing; the last one spared nothing.
  bool spareNothing_ = false;
  bool sparedNothing_ = false;
  // The ranks of the store's entries by store position (kNoRank for an entry
  // that was not live), and what they were worked out for.
  std::vector<uint32_t> ranks_;
  uint64_t rankedStamp_ = 0;
  std::vector<TRuduvField*> rankedFields_;
  bool rankedCaseInsensitive_ = false;
  bool rankedDescending_ = false;
  // The live entries as the sort that ranked them left them: sorting the same
  // entries again gives the same list, ties included. After a rebuild that
  // spared nothing, the list is that order, unchanged since the sort, while
  // entriesRanked_ says so, and rankedOrder_ is empty: a million-entry copy
  // would add to the rebuild's peak.
  std::vector<TRecordEntry*> rankedOrder_;
  bool entriesRanked_ = false;
};

template <class Ahead, class Keep>
void TVisibleList::Collect(const TRuduvCursor& store, Ahead&& ahead, Keep&& keep) {
  CollectAt(
      store, store.Entries().size(), [](size_t k) { return static_cast<uint32_t>(k); }, ahead,
      keep);
}

template <class Ahead, class Keep>
void TVisibleList::CollectAmong(const TRuduvCursor& store, const TBuilt& earlier, Ahead&& ahead,
                                Keep&& keep) {
  const std::vector<uint32_t>& positions = earlier.positions;
  CollectAt(
      store, positions.size(), [&positions](size_t k) { return positions[k]; }, ahead, keep);
  // The entries not walked were live or not as they were then.
  liveCount_ = earlier.liveCount;
}

template <class Ahead, class Keep>
void TVisibleList::CollectAmongPositions(const TRuduvCursor& store,
                                         const std::vector<uint32_t>& positions, Ahead&& ahead,
                                         Keep&& keep) {
  CollectAt(
      store, positions.size(), [&positions](size_t k) { return positions[k]; }, ahead, keep);
  liveCount_ = kUnknownLiveCount;
}

template <class Ahead, class Keep>
void TVisibleList::CollectAmongLive(const TRuduvCursor& store,
                                    const std::vector<uint32_t>& positions, size_t liveCount,
                                    Ahead&& ahead, Keep&& keep) {
  CollectAt(
      store, positions.size(), [&positions](size_t k) { return positions[k]; }, ahead, keep);
  liveCount_ = liveCount;
}

template <class Position, class Ahead, class Keep>
void TVisibleList::CollectAt(const TRuduvCursor& store, size_t count, Position&& position,
                             Ahead&& ahead, Keep&& keep) {
  const std::vector<TRecordEntry*>& entries = store.Entries();
  // Sparing nothing, the pass keeps only the positions, and the entries are
  // written over the list they replace once it is through: no second list is
  // alive beside the first.
  const bool lean = spareNothing_;
  std::vector<TRecordEntry*> previous;
  if (!lean) {
    previous.swap(entries_);
    entries_.swap(spare_);
    entries_.clear();
  }
  std::vector<uint32_t> kept;
  kept.swap(sparePositions_);
  kept.clear();
  size_t live = 0;
  try {
    if (!lean) entries_.reserve(count);
    kept.reserve(count);
    for (size_t k = 0; k < count; ++k) {
      // The memory of the entries tested next is on its way meanwhile: an
      // entry (with its record data) first, the values it refers to once it
      // has arrived.
      if (k + 2 * kPrefetchDistance < count)
        __builtin_prefetch(entries[position(k + 2 * kPrefetchDistance)]);
      if (k + kPrefetchDistance < count) ahead(*entries[position(k + kPrefetchDistance)]);
      const uint32_t at = position(k);
      TRecordEntry* entry = entries[at];
      if (entry->status == esDeleted || entry->status == esPurged) continue;
      ++live;
      if (!keep(*entry)) continue;
      if (!lean) entries_.push_back(entry);
      kept.push_back(at);
    }
    // The ranked order, when the list was it, is written over: nothing is
    // retired then.
    if (lean) {
      entries_.resize(kept.size());
      for (size_t k = 0; k < kept.size(); ++k) entries_[k] = entries[kept[k]];
    }
  } catch (...) {
    if (!lean) {
      entries_.swap(previous);
      spare_.swap(previous);
    }
    sparePositions_.swap(kept);
    positions_.clear();
    liveCount_ = 0;
    throw;
  }
  positions_.swap(kept);
  liveCount_ = live;
  Retire(previous, kept);
}

}  // namespace ruduv
