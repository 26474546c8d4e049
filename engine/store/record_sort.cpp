#include "store/record_sort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

#include "store/field_compare.h"
#include "store/key_groups.h"
#include "store/record_data.h"
#include "store/two_threads.h"

namespace ruduv {
namespace {

// The scheme of the header, over positions L..R of `list`. Sub-ranges are
// disjoint, so the order in which they are sorted does not change the result:
// the larger one waits on a stack and the smaller one goes first, which keeps
// the stack shallow on any input. The scans stop at L and R; with a consistent
// comparison they never reach past them anyway.
//
// A comparison of two items: negative, zero or positive, and never throwing.
template <class Compare, class Item>
constexpr bool kIsComparison =
    std::is_nothrow_invocable_r_v<int, const Compare&, const Item&, const Item&>;

// Items that know their rank: they compare by it alone, which cannot fail
// and has no NaNs. The position is where the entry stands, in the list or in
// the store.
struct RankedEntry {
  uint32_t rank;
  uint32_t position;
};

// The scheme's partition loop, from a state (i, j) it reached, around `pivot`.
template <class Item, class Compare>
void PartitionFrom(Item* list, ptrdiff_t left, ptrdiff_t right, const Item pivot,
                   const Compare& compare, ptrdiff_t& i, ptrdiff_t& j) {
  do {
    while (i < right && compare(list[i], pivot) < 0) ++i;
    while (j > left && compare(list[j], pivot) > 0) --j;
    if (i <= j) {
      std::swap(list[i], list[j]);
      ++i;
      --j;
    }
  } while (i <= j);
}

// The same swaps as the scheme's loop, found a block at a time. The loop's
// k-th swap exchanges the k-th item from the left that does not sort before
// the pivot with the k-th item from the right that does not sort after it,
// as they stood before the partition began, for as long as the first lies
// left of the second: items are only ever swapped from outside the part still
// to be scanned. So a block of items from each end is tested without a branch
// (which item goes where is a coin toss for the processor), and the items
// found are swapped pairwise; when the blocks would meet, the loop goes on
// from the state the swaps left, exactly where the scheme would stand.
void PartitionRanksFrom(RankedEntry* list, ptrdiff_t left, ptrdiff_t right,
                        const RankedEntry pivot, ptrdiff_t& i, ptrdiff_t& j) {
  constexpr ptrdiff_t kBlock = 128;
  uint8_t fromLeft[kBlock], fromRight[kBlock];
  ptrdiff_t leftCount = 0, leftTaken = 0, rightCount = 0, rightTaken = 0;
  // The next items to test from each end.
  ptrdiff_t nextLeft = i, nextRight = j;
  ptrdiff_t leftBase = 0, rightBase = 0;
  for (;;) {
    if (leftTaken == leftCount) {
      if (nextRight - nextLeft + 1 < 2 * kBlock) break;
      leftBase = nextLeft;
      leftCount = leftTaken = 0;
      for (ptrdiff_t k = 0; k < kBlock; ++k) {
        fromLeft[leftCount] = static_cast<uint8_t>(k);
        leftCount += list[leftBase + k].rank >= pivot.rank;
      }
      nextLeft += kBlock;
    }
    if (rightTaken == rightCount) {
      if (nextRight - nextLeft + 1 < kBlock) break;
      rightBase = nextRight;
      rightCount = rightTaken = 0;
      for (ptrdiff_t k = 0; k < kBlock; ++k) {
        fromRight[rightCount] = static_cast<uint8_t>(k);
        rightCount += list[rightBase - k].rank <= pivot.rank;
      }
      nextRight -= kBlock;
    }
    const ptrdiff_t pairs = std::min(leftCount - leftTaken, rightCount - rightTaken);
    for (ptrdiff_t p = 0; p < pairs; ++p)
      std::swap(list[leftBase + fromLeft[leftTaken + p]], list[rightBase - fromRight[rightTaken + p]]);
    if (pairs > 0) {
      i = leftBase + fromLeft[leftTaken + pairs - 1] + 1;
      j = rightBase - fromRight[rightTaken + pairs - 1] - 1;
    }
    leftTaken += pairs;
    rightTaken += pairs;
  }
  // The last swap may have left the loop's end behind (two neighbours).
  if (i > j) return;
  PartitionFrom(list, left, right, pivot,
                [](const RankedEntry& a, const RankedEntry& b) noexcept {
                  return a.rank < b.rank ? -1 : (a.rank > b.rank ? 1 : 0);
                },
                i, j);
}

// One partition step of L..R: the left part is then L..j, the right part i..R,
// and what lies between them is in its place.
template <class Item, class Compare>
void Partition(Item* list, ptrdiff_t left, ptrdiff_t right, const Compare& compare, ptrdiff_t& i,
               ptrdiff_t& j) {
  static_assert(kIsComparison<Compare, Item>, "the sort's comparisons must not throw");
  i = left;
  j = right;
  const Item pivot = list[left + (right - left) / 2];
  if constexpr (std::is_same_v<Item, RankedEntry>)
    PartitionRanksFrom(list, left, right, pivot, i, j);
  else
    PartitionFrom(list, left, right, pivot, compare, i, j);
}

// Runs of equal ranks. Every comparison within a run is a tie, so the scheme
// moves a run's items the same way whatever they are: the order it leaves
// depends on the run's length alone. A list whose keys repeat (a wine's name
// among a million cards) ends with most of its work in such runs, about a
// third of the sort; their order is worked out once for each length and
// copied.
constexpr ptrdiff_t kLongestCopiedRun = 1024;

// Where the scheme puts the items of a run of `length` ties: order[k] is the
// place in the run of the item that ends at k.
std::vector<uint32_t> TieRunOrder(size_t length) {
  std::vector<uint32_t> order(length);
  for (size_t k = 0; k < length; ++k) order[k] = static_cast<uint32_t>(k);
  // The scheme with every comparison a tie: neither scan moves on its own,
  // so each step swaps the two ends and closes in.
  std::pair<ptrdiff_t, ptrdiff_t> pending[64];
  int depth = 0;
  ptrdiff_t left = 0, right = static_cast<ptrdiff_t>(length) - 1;
  for (;;) {
    while (left < right) {
      ptrdiff_t i = left, j = right;
      do std::swap(order[static_cast<size_t>(i++)], order[static_cast<size_t>(j--)]);
      while (i <= j);
      if (left < j) pending[depth++] = {left, j};
      left = i;
    }
    if (depth == 0) return order;
    std::tie(left, right) = pending[--depth];
  }
}

// The orders of runs of every length up to kLongestCopiedRun, worked out as
// they are first needed and kept for the process: a few kilobytes for the
// lengths a sort meets. Either of the sort's two threads may ask.
const uint32_t* TieRunOrderOf(ptrdiff_t length) {
  static std::mutex guard;
  static std::vector<std::vector<uint32_t>> orders(kLongestCopiedRun + 1);
  const std::lock_guard<std::mutex> lock(guard);
  std::vector<uint32_t>& order = orders[static_cast<size_t>(length)];
  if (order.empty()) order = TieRunOrder(static_cast<size_t>(length));
  return order.data();
}

// Sorts list[left..right] as the scheme would when it is one run of ties, and
// says so; false, with nothing moved, when it is not. The ends and the middle
// are looked at first, so that a part holding several ranks is seldom read.
bool SortTieRun(RankedEntry* list, ptrdiff_t left, ptrdiff_t right) {
  const ptrdiff_t length = right - left + 1;
  if (length > kLongestCopiedRun) return false;
  const uint32_t rank = list[left].rank;
  if (list[right].rank != rank || list[left + (right - left) / 2].rank != rank) return false;
  for (ptrdiff_t k = left + 1; k < right; ++k)
    if (list[k].rank != rank) return false;
  RankedEntry run[kLongestCopiedRun];
  std::copy(list + left, list + right + 1, run);
  const uint32_t* order = TieRunOrderOf(length);
  for (ptrdiff_t k = 0; k < length; ++k) list[left + k] = run[order[k]];
  return true;
}

template <class Item, class Compare>
void QuickSort(Item* list, ptrdiff_t left, ptrdiff_t right, const Compare& compare) {
  static_assert(kIsComparison<Compare, Item>, "the sort's comparisons must not throw");
  std::pair<ptrdiff_t, ptrdiff_t> pending[64];
  int depth = 0;
  for (;;) {
    while (left < right) {
      if constexpr (std::is_same_v<Item, RankedEntry>)
        if (SortTieRun(list, left, right)) break;
      ptrdiff_t i = 0;
      ptrdiff_t j = 0;
      Partition(list, left, right, compare, i, j);
      if (j - left < right - i) {
        if (i < right) pending[depth++] = {i, right};
        right = j;
      } else {
        if (left < j) pending[depth++] = {left, j};
        left = i;
      }
    }
    if (depth == 0) return;
    std::tie(left, right) = pending[--depth];
  }
}

// Lists at least this long are sorted on two threads where there are two.
constexpr ptrdiff_t kTwoThreadSize = ptrdiff_t{1} << 16;

// The same result as QuickSort, on two threads: the list is partitioned as
// QuickSort does until no part holds more than half of it, and the parts, which
// are disjoint, are shared out by size.
template <class Item, class Compare>
void QuickSortOnTwoThreads(Item* list, ptrdiff_t left, ptrdiff_t right, const Compare& compare) {
  static_assert(kIsComparison<Compare, Item>, "the sort's comparisons must not throw");
  using Part = std::pair<ptrdiff_t, ptrdiff_t>;
  const auto size = [](const Part& part) { return part.second - part.first + 1; };
  const ptrdiff_t total = right - left + 1;
  if (total < kTwoThreadSize || std::thread::hardware_concurrency() < 2) {
    QuickSort(list, left, right, compare);
    return;
  }
  std::vector<Part> parts = {{left, right}};
  for (int step = 0; step < 16; ++step) {
    const auto largest =
        std::max_element(parts.begin(), parts.end(),
                         [&](const Part& a, const Part& b) { return size(a) < size(b); });
    if (size(*largest) <= total / 2) break;
    const Part part = *largest;
    parts.erase(largest);
    ptrdiff_t i = 0;
    ptrdiff_t j = 0;
    Partition(list, part.first, part.second, compare, i, j);
    if (part.first < j) parts.emplace_back(part.first, j);
    if (i < part.second) parts.emplace_back(i, part.second);
  }
  std::sort(parts.begin(), parts.end(),
            [&](const Part& a, const Part& b) { return size(a) > size(b); });
  std::vector<Part> mine, theirs;
  ptrdiff_t myLoad = 0;
  ptrdiff_t theirLoad = 0;
  for (const Part& part : parts) {
    (myLoad <= theirLoad ? mine : theirs).push_back(part);
    (myLoad <= theirLoad ? myLoad : theirLoad) += size(part);
  }
  const auto sortParts = [&](const std::vector<Part>& some) {
    for (const Part& part : some) QuickSort(list, part.first, part.second, compare);
  };
  RunOnTwoThreads([&] { sortParts(mine); }, [&] { sortParts(theirs); });
}

// Items that carry the first bytes of the first key as two unsigned numbers
// whose order is that of CompareFieldValues: different numbers decide, equal
// ones fall back to the full comparison. Sixteen bytes of text tell apart
// most names that share a first word, so the records themselves are seldom
// read.
struct SortKey {
  uint64_t high = 0;
  uint64_t low = 0;
  // The numbers hold the whole value (a number, a text shorter than sixteen
  // bytes): equal keys are equal values, and the record need not be read.
  bool whole = true;
  bool SameNumbers(const SortKey& other) const { return high == other.high && low == other.low; }
  bool operator<(const SortKey& other) const {
    return high != other.high ? high < other.high : low < other.low;
  }
};

struct KeyedEntry {
  SortKey key;
  // A SmallStr or String first key's characters, so that a tie is settled
  // without going through the record (null for a String that has none).
  const char* text;
  uint32_t length;
  uint32_t position;  // in the list before the sort
  TRecordEntry* entry;
};

// The list's entries with their positions before the sort.
struct PlacedEntry {
  TRecordEntry* entry;
  uint32_t position;
};

// Items in sorted order give their ranks to ranks[position]: a new rank where
// an item compares greater than the one before it.
template <class Item, class Compare>
void RankSorted(const std::vector<Item>& items, const Compare& compare,
                std::vector<uint32_t>& ranks) {
  ranks.assign(items.size(), 0);
  uint32_t rank = 0;
  for (size_t p = 0; p < items.size(); ++p) {
    if (p > 0 && compare(items[p - 1], items[p]) != 0) ++rank;
    ranks[items[p].position] = rank;
  }
}

bool IsFloatType(TFieldType type) {
  return type == TFieldType::Double || type == TFieldType::Currency || type == TFieldType::DateTime;
}

constexpr uint64_t kSignBit = uint64_t{1} << 63;

uint64_t SignedKey(int64_t value) {
  return static_cast<uint64_t>(value) ^ kSignBit;
}

// The first sixteen bytes, big-endian, zero-padded: for texts without NUL
// bytes (and for byte blocks alike) this orders as memcmp followed by length.
SortKey TextKey(const void* text, size_t length) {
  uint8_t bytes[16] = {};
  std::memcpy(bytes, text, length < 16 ? length : 16);
  SortKey key;
  key.whole = length < 16;
  for (int i = 0; i < 8; ++i) key.high = key.high << 8 | bytes[i];
  for (int i = 8; i < 16; ++i) key.low = key.low << 8 | bytes[i];
  return key;
}

// False when the first key cannot be mapped exactly: case-insensitive text,
// right-aligned SmallStr, types that always compare equal, and NaNs.
bool KeyOf(const uint8_t* slot, const TRuduvField& field, bool caseInsensitive, SortKey& key,
           const char*& chars, uint32_t& length) {
  switch (field.type) {
    case TFieldType::SmallInt:
      key = {SignedKey(LoadSlot<int16_t>(slot)), 0, true};
      return true;
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::AutoInc:
      key = {SignedKey(LoadSlot<int32_t>(slot)), 0, true};
      return true;
    case TFieldType::Boolean:
      key = {LoadSlot<int16_t>(slot) != 0 ? 0u : 1u, 0, true};
      return true;
    case TFieldType::Double:
    case TFieldType::Currency:
    case TFieldType::DateTime: {
      double value = LoadSlot<double>(slot);
      if (std::isnan(value)) return false;
      if (value == 0.0) value = 0.0;  // -0.0 equals 0.0
      const auto bits = std::bit_cast<uint64_t>(value);
      key = {(bits & kSignBit) != 0 ? ~bits : bits | kSignBit, 0, true};
      return true;
    }
    case TFieldType::SmallStr: {
      if (caseInsensitive || field.rightAligned == 1) return false;
      chars = reinterpret_cast<const char*>(slot);
      length = static_cast<uint32_t>(strnlen(chars, field.slotSize));
      key = TextKey(chars, length);
      return true;
    }
    case TFieldType::String: {
      if (caseInsensitive) return false;
      const char* text = LoadText(slot);
      chars = text;
      if (text == nullptr) {
        key = SortKey{};
      } else {
        length = static_cast<uint32_t>(std::strlen(text));
        key = TextKey(text, length);
        // An empty text that is there sorts after one that is not, with the
        // same numbers: only the records can tell them apart.
        if (text[0] == '\0') key.whole = false;
      }
      return true;
    }
    case TFieldType::Memo:
    case TFieldType::FmtMemo: {
      if (caseInsensitive) return false;
      const TBlobValue value = LoadBlob(slot);
      key = value.data == nullptr
                ? SortKey{}
                : TextKey(value.data, static_cast<size_t>(value.length > 0 ? value.length : 0));
      key.whole = false;  // NUL bytes inside would look like the padding
      return true;
    }
    case TFieldType::Unknown:
    case TFieldType::Blob:
    case TFieldType::Graphic:
      break;
  }
  return false;
}

// Sorts with keyed items when the first field allows it, and gives the ranks
// when asked for them; false otherwise.
bool SortByKeys(std::vector<TRecordEntry*>& list, const TSortContext& context,
                std::vector<uint32_t>* ranks) {
  if (context.fields.empty()) return false;
  const TRuduvField& first = *context.fields.front();
  std::vector<KeyedEntry> items(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    KeyedEntry& item = items[k];
    item = {SortKey{}, nullptr, 0, static_cast<uint32_t>(k), list[k]};
    if (!KeyOf(KeyDataOf(list[k], context) + first.offset, first, context.caseInsensitive, item.key,
               item.text, item.length))
      return false;
  }
  const bool descending = context.descending;
  const bool smallStr = first.type == TFieldType::SmallStr;
  const bool string = first.type == TFieldType::String;
  // The first field's comparison of two items whose numbers are equal.
  const auto tie = [&](const KeyedEntry& a, const KeyedEntry& b) noexcept {
    if (a.key.whole && b.key.whole) return 0;
    if (smallStr) return CompareText(a.text, a.length, b.text, b.length, false);
    if (string) {
      if (a.text == nullptr || b.text == nullptr)
        return a.text == b.text ? 0 : (a.text == nullptr ? -1 : 1);
      return CompareText(a.text, a.length, b.text, b.length, false);
    }
    return CompareEntries(a.entry, b.entry, context, 0) * (descending ? -1 : 1);
  };
  const auto compare = [&](const KeyedEntry& a, const KeyedEntry& b) noexcept {
    if (!a.key.SameNumbers(b.key)) return (a.key < b.key) != descending ? -1 : 1;
    const int result = tie(a, b);
    if (result != 0) return (result < 0) != descending ? -1 : 1;
    return CompareEntries(a.entry, b.entry, context, 1);
  };
  QuickSortOnTwoThreads(items.data(), 0, static_cast<ptrdiff_t>(items.size()) - 1, compare);
  if (ranks != nullptr) RankSorted(items, compare, *ranks);
  for (size_t k = 0; k < list.size(); ++k) list[k] = items[k].entry;
  return true;
}

// Ignoring case compares by the locale's collation, and NaNs compare as
// smaller than anything: neither gives ranks that keep the order.
bool HasConsistentRanks(const std::vector<TRecordEntry*>& list, const TSortContext& context) {
  if (context.caseInsensitive) return false;
  for (const TRuduvField* field : context.fields) {
    if (!IsFloatType(field->type)) continue;
    for (const TRecordEntry* entry : list)
      if (std::isnan(LoadSlot<double>(KeyDataOf(entry, context) + field->offset))) return false;
  }
  return true;
}

// Shorter lists are sorted by their keys at once: grouping them first would
// cost about as much as it saves.
constexpr size_t kGroupedSize = 256;

}  // namespace

int CompareEntries(const TRecordEntry* a, const TRecordEntry* b, const TSortContext& context,
                   size_t firstField) noexcept {
  if (firstField >= context.fields.size()) return 0;
  const uint8_t* dataA = KeyDataOf(a, context);
  const uint8_t* dataB = KeyDataOf(b, context);
  for (size_t k = firstField; k < context.fields.size(); ++k) {
    const TRuduvField* field = context.fields[k];
    const int result = CompareFieldValues(dataA + field->offset, dataB + field->offset, *field,
                                          context.caseInsensitive);
    if (result != 0) return context.descending ? (result > 0 ? -1 : 1) : result;
  }
  return 0;
}

void SortEntries(std::vector<TRecordEntry*>& list, const TSortContext& context) {
  if (list.size() < 2) return;
  std::vector<uint32_t> ranks;
  if (list.size() >= kGroupedSize && HasConsistentRanks(list, context) &&
      RankByKeyGroups(list, context, ranks)) {
    SortEntriesByRank(list, ranks);
    return;
  }
  if (SortByKeys(list, context, nullptr)) return;
  QuickSort(list.data(), 0, static_cast<ptrdiff_t>(list.size()) - 1,
            [&context](const TRecordEntry* a, const TRecordEntry* b) noexcept {
              return CompareEntries(a, b, context);
            });
}

bool SortEntriesRanked(std::vector<TRecordEntry*>& list, const TSortContext& context,
                       std::vector<uint32_t>& ranks, const TEntryPlaces* places) {
  ranks.clear();
  if (!HasConsistentRanks(list, context)) {
    SortEntries(list, context);
    return false;
  }
  if (RankByKeyGroups(list, context, ranks)) {
    SortEntriesByRank(list, ranks, places);
    return true;
  }
  if (SortByKeys(list, context, &ranks)) return true;
  std::vector<PlacedEntry> items(list.size());
  for (size_t k = 0; k < list.size(); ++k) items[k] = {list[k], static_cast<uint32_t>(k)};
  const auto compare = [&context](const PlacedEntry& a, const PlacedEntry& b) noexcept {
    return CompareEntries(a.entry, b.entry, context);
  };
  QuickSort(items.data(), 0, static_cast<ptrdiff_t>(items.size()) - 1, compare);
  RankSorted(items, compare, ranks);
  for (size_t k = 0; k < list.size(); ++k) list[k] = items[k].entry;
  return true;
}

namespace {

// The quicksort by ranks of `count` items, wherever they are.
void SortRanked(RankedEntry* items, size_t count) {
  QuickSortOnTwoThreads(items, 0, static_cast<ptrdiff_t>(count) - 1,
                        [](const RankedEntry& a, const RankedEntry& b) noexcept {
                          return a.rank < b.rank ? -1 : (a.rank > b.rank ? 1 : 0);
                        });
}

}  // namespace

void SortEntriesByRank(std::vector<TRecordEntry*>& list, const std::vector<uint32_t>& ranks,
                       const TEntryPlaces* places) {
  if (list.size() < 2) return;
  static_assert(sizeof(RankedEntry) == sizeof(TRecordEntry*));
  if (places != nullptr) {
    // The items take the list's place, byte for byte, each naming its entry
    // by its store position, and give it back in sorted order.
    auto* const bytes = reinterpret_cast<unsigned char*>(list.data());
    for (size_t k = 0; k < list.size(); ++k) {
      const RankedEntry item{ranks[k], places->positions[k]};
      std::memcpy(bytes + k * sizeof item, &item, sizeof item);
    }
    RankedEntry* const items = std::launder(reinterpret_cast<RankedEntry*>(bytes));
    SortRanked(items, list.size());
    // Equal ranks stand anywhere in the store: the reads are asked for ahead.
    constexpr size_t kReadAhead = 16;
    for (size_t p = 0; p < list.size(); ++p) {
      if (p + kReadAhead < list.size())
        __builtin_prefetch(&places->entries[items[p + kReadAhead].position]);
      TRecordEntry* const entry = places->entries[items[p].position];
      std::memcpy(bytes + p * sizeof entry, &entry, sizeof entry);
    }
    return;
  }
  std::vector<RankedEntry> items(list.size());
  for (size_t k = 0; k < list.size(); ++k) items[k] = {ranks[k], static_cast<uint32_t>(k)};
  SortRanked(items.data(), items.size());
  // The entries in sorted order go into the items' own memory, each item
  // giving way to the entry it names once it has been read, and are copied
  // back: a second list would hold as much again while the items are alive.
  for (size_t p = 0; p < items.size(); ++p) {
    TRecordEntry* const entry = list[items[p].position];
    std::memcpy(&items[p], &entry, sizeof entry);
  }
  std::memcpy(list.data(), items.data(), list.size() * sizeof(TRecordEntry*));
}

}  // namespace ruduv
