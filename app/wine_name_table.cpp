/*
 * Keeps each wine name once in a single block of bytes and keeps the name's regions in a slot,
 * using linear probing over a power-of-two slot array. Add merges the regions of a repeated name,
 * and Grow rehashes whenever more than half the slots would be used. The batch calls hash every
 * name and prefetch every slot before touching any of them. FindAll goes one step further: it
 * settles each probe on tag and length first, then prefetches the name bytes, and only then runs
 * the full comparison.
 */
#include "wine_name_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace talvesco {

// Sixteen slots keeps the size a power of two, so `& (size - 1)` can stand in for a modulo.
TWineNameTable::TWineNameTable() : slots_(16) {}

uint64_t TWineNameTable::Hash(std::string_view name) {
  return std::hash<std::string_view>{}(name);
}

// The name's bytes are compared only after the tag and the length both match.
bool TWineNameTable::Holds(const TSlot& slot, uint64_t hash, std::string_view name) const {
  return slot.tag == Tag(hash) && slot.length == name.size() &&
         std::memcmp(names_.data() + slot.offset, name.data(), name.size()) == 0;
}

size_t TWineNameTable::Probe(size_t place, uint64_t hash, std::string_view name) const {
  const size_t mask = slots_.size() - 1;
  // Probing always ends, because at most half the slots are used, so a free slot is always
  // reached.
  while (slots_[place].length != kEmpty && !Holds(slots_[place], hash, name))
    place = (place + 1) & mask;
  return place;
}

void TWineNameTable::Reserve(size_t names) {
  // For example, names = 100 gives 200 > 16, so the table grows to bit_ceil(200) = 256 slots, and
  // the name block reserves 2,400 bytes.
  if (names * 2 > slots_.size()) Grow(std::bit_ceil(names * 2));
  // Wines' names are mostly shorter: the block seldom grows, and then once.
  constexpr size_t kLikelyLength = 24;
  names_.reserve(names * kLikelyLength);
}

void TWineNameTable::Grow(size_t capacity) {
  // Slots keep their offsets into names_, so only the slots move. Because the names are already
  // distinct, reinsertion needs no comparison, just the first free slot.
  std::vector<TSlot> old(capacity);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.length == kEmpty) continue;
    const std::string_view name(names_.data() + slot.offset, slot.length);
    size_t place = Hash(name) & mask;
    while (slots_[place].length != kEmpty) place = (place + 1) & mask;
    slots_[place] = slot;
  }
}

void TWineNameTable::Add(std::string_view name, TRegionSet regions) {
  Add(name, Hash(name), regions);
}

void TWineNameTable::AddAll(std::span<const std::string_view> names,
                            std::span<const TRegionSet> regions) {
  // Only the first kBatch pairs are added, and any pairs past that are ignored.
  const size_t count = std::min({names.size(), regions.size(), kBatch});
  uint64_t hashes[kBatch];
  for (size_t i = 0; i < count; ++i) {
    hashes[i] = Hash(names[i]);
    __builtin_prefetch(&slots_[hashes[i] & (slots_.size() - 1)]);
  }
  for (size_t i = 0; i < count; ++i) Add(names[i], hashes[i], regions[i]);
}

void TWineNameTable::Add(std::string_view name, uint64_t hash, TRegionSet regions) {
  TSlot& slot = slots_[Probe(hash & (slots_.size() - 1), hash, name)];
  if (slot.length != kEmpty) {
    // A duplicate name adds nothing new: its regions are ORed into the ones it already has.
    slot.regions |= regions;
    return;
  }
  // Offsets and lengths are 32-bit, so the block of names cannot pass UINT32_MAX bytes.
  if (names_.size() + name.size() > UINT32_MAX) throw std::length_error("wine names");
  slot = TSlot{Tag(hash), static_cast<uint32_t>(name.size()), static_cast<uint32_t>(names_.size()),
               regions};
  names_.append(name);
  // With 16 slots, the ninth name gives 18 > 16, so the table grows to 32 slots.
  if (++size_ * 2 > slots_.size()) Grow(slots_.size() * 2);
}

const TRegionSet* TWineNameTable::Find(std::string_view name) const {
  const uint64_t hash = Hash(name);
  const TSlot& slot = slots_[Probe(hash & (slots_.size() - 1), hash, name)];
  // The pointer goes into slots_, and an Add that grows the table makes it invalid.
  return slot.length == kEmpty ? nullptr : &slot.regions;
}

void TWineNameTable::FindAll(std::span<const std::string_view> names,
                             std::span<const TRegionSet*> found) const {
  const size_t count = std::min(names.size(), kBatch);
  const size_t mask = slots_.size() - 1;
  uint64_t hashes[kBatch];
  size_t places[kBatch];
  for (size_t i = 0; i < count; ++i) {
    hashes[i] = Hash(names[i]);
    places[i] = hashes[i] & mask;
    __builtin_prefetch(&slots_[places[i]]);
  }
  // The first slot whose tag and length fit is almost always the name's: ask
  // for its name's bytes before comparing any.
  for (size_t i = 0; i < count; ++i) {
    size_t place = places[i];
    // This pass skips only slots whose tag or length differ, and reads no name bytes.
    while (slots_[place].length != kEmpty &&
           (slots_[place].tag != Tag(hashes[i]) || slots_[place].length != names[i].size()))
      place = (place + 1) & mask;
    places[i] = place;
    if (slots_[place].length != kEmpty) __builtin_prefetch(names_.data() + slots_[place].offset);
  }
  for (size_t i = 0; i < count; ++i) {
    // Probe starts where the previous pass stopped. It goes on probing if the name differs despite
    // a matching tag, which is valid because none of the slots skipped earlier could hold this
    // name.
    const TSlot& slot = slots_[Probe(places[i], hashes[i], names[i])];
    found[i] = slot.length == kEmpty ? nullptr : &slot.regions;
  }
}

}  // namespace talvesco
