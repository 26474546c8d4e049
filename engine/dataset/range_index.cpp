/*
 * Keeps a vector of pointers to a store's entries, sorted by a list of range fields, and answers a
 * range query with two binary searches over it. Candidates decides whether the index serves the
 * store, then either catches up with the store's changes or builds the order again. Build sorts
 * each entry that has values and records the store's generation, the lengths of its touched and
 * entry lists, and its removal count. CatchUp uses those recorded numbers to take out and put back
 * only the entries changed since. Release empties everything, so the next call that is served
 * builds again.
 */
#include "dataset/range_index.h"

#include <algorithm>

#include "store/field_compare.h"
#include "store/record_sort.h"

namespace ruduv {
namespace {

// Entries without values (purged ones) have no place in the order.
bool HasValues(const TRecordEntry* entry) {
  // Build and CatchUp both use this test to keep entries without a data block out of sorted_,
  // whose comparisons read entry->data.
  return entry->status != esPurged && entry->data != nullptr;
}

}  // namespace

// An empty field list fails, so a call with no range fields makes Candidates release the index and
// decline.
bool TRangeIndex::Orders(const std::vector<TRuduvField*>& fields) {
  return !fields.empty() && std::all_of(fields.begin(), fields.end(), [](const TRuduvField* field) {
    switch (field->type) {
      case TFieldType::SmallInt:
      case TFieldType::Integer:
      case TFieldType::Boolean:
      case TFieldType::Currency:
      case TFieldType::Date:
      case TFieldType::Time:
      case TFieldType::AutoInc:
      case TFieldType::SmallStr:
      case TFieldType::String:
        return true;
      default:
        return false;  // NaNs compare inconsistently; BLOBs always equal
    }
  });
}

bool TRangeIndex::Candidates(const TRuduvCursor& store, const std::vector<TRuduvField*>& fields,
                             const uint8_t* start, int startCount, const uint8_t* end,
                             int endCount, std::vector<uint32_t>& positions) {
  if (store.Entries().size() < kMinEntries || !Orders(fields)) {
    Release();
    return false;
  }
  // Builds again when the store or the field list differs from the ones the order was built for,
  // or when CatchUp cannot repair it. Fields are compared element by element as pointers, so the
  // same fields in another order count as different.
  if (&store != store_ || fields != fields_ || !CatchUp(store)) Build(store, fields);
  // sorted_ ascends by the fields, so the entries below start form a prefix and first is where
  // that prefix ends. Comparing only startCount fields lets a partial key act as a bound: with
  // startCount 1, first is the first entry whose first field reaches start's first field.
  const auto first = std::partition_point(sorted_.begin(), sorted_.end(), [&](const TRecordEntry* entry) {
    return CompareKeys(entry->data, start, fields_, startCount) < 0;
  });
  // The search starts at first, and last is past every entry not above end over endCount fields,
  // so [first, last) holds the entries within both bounds. An end below start gives last equal to
  // first, and no positions.
  const auto last = std::partition_point(first, sorted_.end(), [&](const TRecordEntry* entry) {
    return CompareKeys(entry->data, end, fields_, endCount) <= 0;
  });
  positions.clear();
  positions.reserve(static_cast<size_t>(last - first));
  for (auto at = first; at != last; ++at) positions.push_back((*at)->position);
  // The order is by values, so positions come out in no store order; sorting them gives the caller
  // store order.
  std::sort(positions.begin(), positions.end());
  return true;
}

void TRangeIndex::Release() {
  sorted_ = {};
  store_ = nullptr;
  fields_.clear();
}

void TRangeIndex::Build(const TRuduvCursor& store, const std::vector<TRuduvField*>& fields) {
  store_ = &store;
  fields_ = fields;
  sorted_.clear();
  sorted_.reserve(store.Entries().size());
  for (TRecordEntry* entry : store.Entries())
    if (HasValues(entry)) sorted_.push_back(entry);
  TSortContext order;
  order.fields = fields;
  SortEntries(sorted_, order);
  generation_ = store.TouchGeneration();
  touchedSeen_ = store.Touched().size();
  entriesSeen_ = store.Entries().size();
  removalsSeen_ = store.RemovalCount();
}

bool TRangeIndex::CatchUp(const TRuduvCursor& store) {
  const std::vector<TRecordEntry*>& touched = store.Touched();
  const std::vector<TRecordEntry*>& entries = store.Entries();
  if (store.TouchGeneration() != generation_ || touched.size() < touchedSeen_ ||
      entries.size() < entriesSeen_)
    return false;
  // Changed values and new entries: each is taken out (when it is in) and
  // put back where its values belong now.
  std::vector<TRecordEntry*> moved(touched.begin() + static_cast<ptrdiff_t>(touchedSeen_),
                                   touched.end());
  moved.insert(moved.end(), entries.begin() + static_cast<ptrdiff_t>(entriesSeen_), entries.end());
  // Duplicates are counted here, before they are removed below, so a few entries touched many
  // times can still exceed the limit.
  if (moved.size() > kMaxRepairs) return false;
  // Sorting by pointer value lets unique drop an entry that was touched twice, or was both new and
  // touched. It also lets the erase below test membership by binary search.
  std::sort(moved.begin(), moved.end());
  moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
  if (!moved.empty() || store.RemovalCount() != removalsSeen_) {
    // Each moved entry is taken out wherever it sits, since its old place no longer fits its
    // values. Entries that have lost their values go too. The erase is skipped when nothing moved
    // and no removal happened.
    std::erase_if(sorted_, [&moved](const TRecordEntry* entry) {
      return !HasValues(entry) || std::binary_search(moved.begin(), moved.end(), entry);
    });
  }
  TSortContext order;
  order.fields = fields_;
  for (TRecordEntry* entry : moved) {
    if (!HasValues(entry)) continue;
    // upper_bound puts the entry after any equal ones and keeps sorted_ ordered by CompareEntries
    // over the same fields.
    const auto place = std::upper_bound(sorted_.begin(), sorted_.end(), entry,
                                        [&order](const TRecordEntry* a, const TRecordEntry* b) {
                                          return CompareEntries(a, b, order) < 0;
                                        });
    sorted_.insert(place, entry);
  }
  // Recording the new lengths makes the next CatchUp start from the first entry touched or added
  // after this one.
  touchedSeen_ = touched.size();
  entriesSeen_ = entries.size();
  removalsSeen_ = store.RemovalCount();
  return true;
}

}  // namespace ruduv
