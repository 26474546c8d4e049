// The engine's sort of record lists: a quicksort whose scheme (middle element
// as pivot, Hoare partitioning, recursion on the left part and a loop on the
// right) is fixed, so that records with equal keys come out in the same order
// everywhere. It is not stable.
#pragma once

#include <cstdint>
#include <vector>

#include "store/field_descriptor.h"
#include "store/record_store.h"

namespace ruduv {

struct TSortContext {
  std::vector<TRuduvField*> fields;
  bool caseInsensitive = false;
  // Reverses every field of the order, not only the first.
  bool descending = false;
  // The values compared for an entry without data (a purged one): a zero
  // block of the record size. Lists of live entries leave it null.
  const uint8_t* emptyData = nullptr;
};

// The record data that `context` compares for `entry`.
inline const uint8_t* KeyDataOf(const TRecordEntry* entry, const TSortContext& context) noexcept {
  return entry->data != nullptr ? entry->data : context.emptyData;
}

// Walks the context's fields from `firstField` on, comparing the entries' data
// with CompareFieldValues, negated when descending; the first non-zero result.
int CompareEntries(const TRecordEntry* a, const TRecordEntry* b, const TSortContext& context,
                   size_t firstField = 0) noexcept;

// Sorts `list` in place:
//   sort(L, R): loop { i := L; j := R; P := list[(L + R) div 2];
//                      repeat { while cmp(list[i], P) < 0: i++;
//                               while cmp(list[j], P) > 0: j--;
//                               if i <= j: swap(list[i], list[j]); i++; j-- }
//                      until i > j;
//                      if L < j: sort(L, j);
//                      L := i; if i >= R: stop }
// The scans never run past L..R, even when NaNs make the comparison inconsistent.
// Every comparison is noexcept (the sort checks so when it is compiled): long
// lists are sorted on two threads, and a comparison may run on either.
void SortEntries(std::vector<TRecordEntry*>& list, const TSortContext& context);

// Where a list's entries are found again: list[k] is entries[positions[k]]
// (a store's entries, and the positions in it of the list's). A sort by ranks
// told so sorts in the list's own memory instead of in memory beside it,
// which at a million entries is as large as the list.
struct TEntryPlaces {
  const std::vector<TRecordEntry*>& entries;
  const std::vector<uint32_t>& positions;
};

// Ranks stand for the entries' keys in one order: equal keys have equal ranks,
// and a smaller rank sorts first. The quicksort above orders by ranks exactly
// as it orders by the keys, ties included, since every comparison gives the
// same answer; comparing two numbers reads no record.
//
// Sorts `list` as SortEntries does and gives the ranks of its entries:
// ranks[k] for the entry that was at list[k]. False, with no ranks, when the
// order has no consistent ranks: ignoring case compares by the locale's
// collation, and NaNs compare as smaller than anything. With `places`, the
// sort by ranks sorts in the list's memory.
bool SortEntriesRanked(std::vector<TRecordEntry*>& list, const TSortContext& context,
                       std::vector<uint32_t>& ranks, const TEntryPlaces* places = nullptr);
// Sorts `list` by `ranks` (one per entry, in list order) with the quicksort.
// Lists of keys that repeat are sorted so too, their ranks found by grouping
// equal keys (RankByKeyGroups). With `places`, in the list's memory.
void SortEntriesByRank(std::vector<TRecordEntry*>& list, const std::vector<uint32_t>& ranks,
                       const TEntryPlaces* places = nullptr);

}  // namespace ruduv
