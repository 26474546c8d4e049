// The engine's quicksort exactly as it is written down, recursion and all: the
// reference that every faster way of sorting must match, ties included.
#pragma once

#include <utility>
#include <vector>

#include "store/record_sort.h"

namespace ruduv::testing {

// Sorts list[left..right] by `compare` (negative, zero or positive).
template <class Compare>
void LiteralSort(std::vector<TRecordEntry*>& list, int left, int right, const Compare& compare) {
  int i, j;
  do {
    i = left;
    j = right;
    TRecordEntry* pivot = list[(left + right) / 2];
    do {
      while (compare(list[i], pivot) < 0) ++i;
      while (compare(list[j], pivot) > 0) --j;
      if (i <= j) {
        std::swap(list[i], list[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j) LiteralSort(list, left, j, compare);
    left = i;
  } while (i < right);
}

// The whole list, by the order of `context`.
inline void LiteralSort(std::vector<TRecordEntry*>& list, const TSortContext& context) {
  if (list.empty()) return;
  LiteralSort(list, 0, static_cast<int>(list.size()) - 1,
              [&context](const TRecordEntry* a, const TRecordEntry* b) {
                return CompareEntries(a, b, context);
              });
}

}  // namespace ruduv::testing
