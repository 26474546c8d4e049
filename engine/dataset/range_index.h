// TRangeIndex: a ranged dataset's order of its store's entries by the range
// fields, so that rebuilding its visible list (a detail following its master
// from record to record) tests the few entries that can be in range instead
// of every entry of the store.
//
// Built with the store's sort the first time a large store is asked about,
// it is kept up to date from the store's list of entries whose values changed
// (TRuduvCursor::Touched), its new entries and its removals: those few are
// taken out and put back in their places. Many changes at once, another
// generation of the store, other fields: it is built again. A store of fewer
// than kMinEntries entries, or range fields whose values do not order
// consistently (floating-point numbers, BLOBs), are not served: the caller
// walks the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/field_descriptor.h"
#include "store/record_store.h"

namespace ruduv {

class TRangeIndex {
 public:
  static constexpr size_t kMinEntries = 4096;

  // The store positions, ascending, of the entries whose values over
  // `fields` lie within the bounds: from the data block `start` compared over
  // its first `startCount` fields, to `end` over its first `endCount` (as the
  // range test compares, CompareKeys). Deleted entries are among them. False,
  // with `positions` untouched, when the index does not serve the store.
  bool Candidates(const TRuduvCursor& store, const std::vector<TRuduvField*>& fields,
                  const uint8_t* start, int startCount, const uint8_t* end, int endCount,
                  std::vector<uint32_t>& positions);
  // Lets go of the order and its memory.
  void Release();

 private:
  // How many changed or new entries are put back one by one before building
  // the order again costs less.
  static constexpr size_t kMaxRepairs = 256;

  static bool Orders(const std::vector<TRuduvField*>& fields);
  void Build(const TRuduvCursor& store, const std::vector<TRuduvField*>& fields);
  // Brings the order up to date with the store; false when it must be built
  // again.
  bool CatchUp(const TRuduvCursor& store);

  // Entries with values, by the fields' values, as of the counters below.
  std::vector<TRecordEntry*> sorted_;
  const TRuduvCursor* store_ = nullptr;
  std::vector<TRuduvField*> fields_;
  uint64_t generation_ = 0;
  size_t touchedSeen_ = 0;
  size_t entriesSeen_ = 0;
  uint64_t removalsSeen_ = 0;
};

}  // namespace ruduv
