#include "store/key_groups.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "store/record_data.h"

namespace ruduv {
namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * kMultiplier;
  return hash ^ (hash >> 29);
}

uint64_t MixBytes(uint64_t hash, const void* bytes, size_t length) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  hash = Mix(hash, length);
  for (; length >= 8; at += 8, length -= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    hash = Mix(hash, word);
  }
  if (length == 0) return hash;
  uint64_t word = 0;
  std::memcpy(&word, at, length);
  return Mix(hash, word);
}

// Appends the value in `slot` in a form that is the same for values that
// CompareFieldValues finds equal (case-sensitively, NaNs aside) and differs
// otherwise: -0.0 as 0.0, any true as true, texts by their bytes after their
// length, an absent text apart from an empty one.
void AppendValue(std::string& key, const uint8_t* slot, const TRuduvField& field) {
  const auto append = [&key](const void* bytes, size_t length) {
    key.append(static_cast<const char*>(bytes), length);
  };
  const auto appendText = [&](const void* bytes, size_t length) {
    const auto size = static_cast<uint32_t>(length);
    append(&size, sizeof size);
    append(bytes, length);
  };
  switch (field.type) {
    case TFieldType::SmallInt:
      append(slot, sizeof(int16_t));
      return;
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::AutoInc:
      append(slot, sizeof(int32_t));
      return;
    case TFieldType::Boolean:
      key += LoadSlot<int16_t>(slot) != 0 ? '\1' : '\0';
      return;
    case TFieldType::Double:
    case TFieldType::Currency:
    case TFieldType::DateTime: {
      double value = LoadSlot<double>(slot);
      if (value == 0.0) value = 0.0;
      append(&value, sizeof value);
      return;
    }
    case TFieldType::SmallStr: {
      const auto* chars = reinterpret_cast<const char*>(slot);
      appendText(chars, strnlen(chars, field.slotSize));
      return;
    }
    case TFieldType::String: {
      const char* text = LoadText(slot);
      key += text != nullptr ? '\1' : '\0';
      if (text != nullptr) appendText(text, std::strlen(text));
      return;
    }
    case TFieldType::Memo:
    case TFieldType::FmtMemo: {
      const TBlobValue value = LoadBlob(slot);
      key += value.data != nullptr ? '\1' : '\0';
      if (value.data != nullptr)
        appendText(value.data, static_cast<size_t>(value.length > 0 ? value.length : 0));
      return;
    }
    case TFieldType::Unknown:
    case TFieldType::Blob:
    case TFieldType::Graphic:
      return;
  }
}

struct TGroup {
  uint64_t hash;
  // Its key's form (AppendValue) in the table's bytes.
  size_t at;
  size_t length;
  const TRecordEntry* first;
};

// An open-addressing table of the groups met so far, by their keys' forms.
// The forms are kept together, so that telling a key from its group's reads
// no record but the one at hand.
class TGroupTable {
 public:
  explicit TGroupTable(const TSortContext& context) : context_(context) { Grow(1024); }

  // The group of `entry`'s key, made when it is the first of its kind.
  uint32_t GroupOf(const TRecordEntry* entry) {
    const uint8_t* data = KeyDataOf(entry, context_);
    key_.clear();
    for (const TRuduvField* field : context_.fields) AppendValue(key_, data + field->offset, *field);
    const uint64_t hash = MixBytes(0, key_.data(), key_.size());
    for (size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      const uint32_t group = slots_[slot];
      if (group == kEmpty) {
        groups_.push_back({hash, bytes_.size(), key_.size(), entry});
        bytes_ += key_;
        slots_[slot] = static_cast<uint32_t>(groups_.size() - 1);
        if (2 * groups_.size() > slots_.size()) Grow(2 * slots_.size());
        return static_cast<uint32_t>(groups_.size() - 1);
      }
      const TGroup& met = groups_[group];
      if (met.hash == hash && met.length == key_.size() &&
          std::memcmp(bytes_.data() + met.at, key_.data(), key_.size()) == 0)
        return group;
    }
  }
  const std::vector<TGroup>& Groups() const { return groups_; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;

  void Grow(size_t size) {
    slots_.assign(size, kEmpty);
    mask_ = size - 1;
    for (uint32_t group = 0; group < groups_.size(); ++group) {
      size_t slot = groups_[group].hash & mask_;
      while (slots_[slot] != kEmpty) slot = (slot + 1) & mask_;
      slots_[slot] = group;
    }
  }

  const TSortContext& context_;
  std::vector<TGroup> groups_;
  std::string bytes_;
  std::vector<uint32_t> slots_;
  size_t mask_ = 0;
  std::string key_;  // the form of the key at hand, reused
};

// How many entries ahead the memory of a key is asked for, a step at a time:
// the entry, its record data, then the text the record refers to.
constexpr size_t kAhead = 8;

void PrefetchKey(const TRecordEntry* entry, const TSortContext& context) {
  if (entry->data == nullptr) return;
  const TRuduvField& first = *context.fields.front();
  const uint8_t* slot = entry->data + first.offset;
  if (first.type == TFieldType::String) __builtin_prefetch(LoadText(slot));
  if (first.type == TFieldType::Memo || first.type == TFieldType::FmtMemo)
    __builtin_prefetch(LoadBlob(slot).data);
}

}  // namespace

bool RankByKeyGroups(const std::vector<TRecordEntry*>& list, const TSortContext& context,
                     std::vector<uint32_t>& ranks) {
  if (context.caseInsensitive || context.fields.empty()) return false;
  const size_t most = list.size() / 4 + 1;
  TGroupTable table(context);
  ranks.resize(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    if (k + 3 * kAhead < list.size()) __builtin_prefetch(list[k + 3 * kAhead]);
    if (k + 2 * kAhead < list.size()) __builtin_prefetch(list[k + 2 * kAhead]->data);
    if (k + kAhead < list.size()) PrefetchKey(list[k + kAhead], context);
    ranks[k] = table.GroupOf(list[k]);
    if (table.Groups().size() > most) return false;
  }
  // Distinct keys: any sort puts the groups in the one order there is.
  const std::vector<TGroup>& groups = table.Groups();
  std::vector<uint32_t> order(groups.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return CompareEntries(groups[a].first, groups[b].first, context) < 0;
  });
  std::vector<uint32_t> rankOf(groups.size());
  for (uint32_t rank = 0; rank < order.size(); ++rank) rankOf[order[rank]] = rank;
  for (uint32_t& rank : ranks) rank = rankOf[rank];
  return true;
}

}  // namespace ruduv
