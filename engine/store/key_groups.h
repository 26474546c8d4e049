// Ranks found by grouping equal keys instead of sorting them. A sort by a key
// that many entries share (a grape, a province, a wine's name among a million
// cards) spends most of its comparisons on entries whose keys are equal, each
// reading both records. Hashing every entry's key once puts equal keys in one
// group; only the groups, one entry each, are sorted by the order; the ranks
// that follow are the ones SortEntriesRanked gives, and the quicksort by them
// (SortEntriesByRank) compares two numbers where it compared two records, with
// the same result, ties included.
#pragma once

#include <cstdint>
#include <vector>

#include "store/record_sort.h"
#include "store/record_store.h"

namespace ruduv {

// ranks[k] for list[k]: equal keys, equal ranks, a smaller rank first in the
// order of `context`. False, with `ranks` unspecified, when the order has no
// consistent ranks (ignoring case) or when the keys are so varied that sorting
// them is cheaper: more than a quarter of the entries have keys of their own.
// The list must hold no NaN in a floating-point field of the order.
bool RankByKeyGroups(const std::vector<TRecordEntry*>& list, const TSortContext& context,
                     std::vector<uint32_t>& ranks);

}  // namespace ruduv
