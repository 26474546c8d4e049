// The wines of the shown cards by name, with the regions their cards named,
// made to look up every lot's and tasting's VINO in one pass over millions:
// an open-addressing table whose slots hold a tag of the name's hash, its
// length, where it sits in one block of names and its regions, so that a
// look-up reads one slot and one name; a batch of look-ups asks for all its
// slots, then all its names, before it compares any, so that the memory
// reads overlap instead of following each other.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "region_tally.h"

namespace talvesco {

class TWineNameTable {
 public:
  // Names a batch of FindAll looks up at most.
  static constexpr size_t kBatch = 32;

  TWineNameTable();
  // Room for `names` names without growing.
  void Reserve(size_t names);
  // The name's regions become theirs and `regions`.
  void Add(std::string_view name, TRegionSet regions);
  // Add for each name and its regions, at most kBatch, their slots asked
  // for together.
  void AddAll(std::span<const std::string_view> names, std::span<const TRegionSet> regions);
  // found[i]: the regions of names[i], or null when no card has that name;
  // at most kBatch names.
  void FindAll(std::span<const std::string_view> names, std::span<const TRegionSet*> found) const;
  const TRegionSet* Find(std::string_view name) const;
  size_t Size() const { return size_; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;  // the length of a free slot
  struct TSlot {
    uint32_t tag = 0;  // the hash's upper half
    uint32_t length = kEmpty;
    uint32_t offset = 0;  // in names_
    TRegionSet regions = 0;
  };

  static uint64_t Hash(std::string_view name);
  void Add(std::string_view name, uint64_t hash, TRegionSet regions);
  static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
  bool Holds(const TSlot& slot, uint64_t hash, std::string_view name) const;
  // The slot holding `name`, or the free one where it would go, from `place`.
  size_t Probe(size_t place, uint64_t hash, std::string_view name) const;
  void Grow(size_t capacity);

  std::vector<TSlot> slots_;  // a power of two, never more than half used
  size_t size_ = 0;
  std::string names_;
};

}  // namespace talvesco
