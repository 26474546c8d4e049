#include "store/record_sort.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "store/field_compare.h"
#include "store/record_data.h"

namespace ruduv {
namespace {

const uint8_t* DataOf(const TRecordEntry* entry, const SortContext& context) {
  return entry->data != nullptr ? entry->data : context.emptyData;
}

// The scheme of the header, over positions L..R of `list`. Sub-ranges are
// disjoint, so the order in which they are sorted does not change the result:
// the larger one waits on a stack and the smaller one goes first, which keeps
// the stack shallow on any input. The scans stop at L and R; with a consistent
// comparison they never reach past them anyway.
template <class Item, class Compare>
void QuickSort(Item* list, ptrdiff_t left, ptrdiff_t right, const Compare& compare) {
  std::pair<ptrdiff_t, ptrdiff_t> pending[64];
  int depth = 0;
  for (;;) {
    while (left < right) {
      ptrdiff_t i = left;
      ptrdiff_t j = right;
      const Item pivot = list[left + (right - left) / 2];
      do {
        while (i < right && compare(list[i], pivot) < 0) ++i;
        while (j > left && compare(list[j], pivot) > 0) --j;
        if (i <= j) {
          std::swap(list[i], list[j]);
          ++i;
          --j;
        }
      } while (i <= j);
      // Left part L..j, right part i..R.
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

// Items that carry the first bytes of the first key as an unsigned number
// whose order is that of CompareFieldValues: different numbers decide, equal
// ones fall back to the full comparison.
struct KeyedEntry {
  uint64_t key;
  TRecordEntry* entry;
};

constexpr uint64_t kSignBit = uint64_t{1} << 63;

uint64_t SignedKey(int64_t value) {
  return static_cast<uint64_t>(value) ^ kSignBit;
}

// The first eight bytes, big-endian, zero-padded: for texts without NUL bytes
// (and for byte blocks alike) this orders as memcmp followed by length.
uint64_t TextKey(const void* text, size_t length) {
  uint8_t bytes[8] = {};
  std::memcpy(bytes, text, length < 8 ? length : 8);
  uint64_t key = 0;
  for (uint8_t b : bytes) key = key << 8 | b;
  return key;
}

// False when the first key cannot be mapped exactly: case-insensitive text,
// right-aligned SmallStr, types that always compare equal, and NaNs.
bool KeyOf(const uint8_t* slot, const TRuduvField& field, bool caseInsensitive, uint64_t& key) {
  switch (field.type) {
    case FieldType::SmallInt:
      key = SignedKey(LoadSlot<int16_t>(slot));
      return true;
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::AutoInc:
      key = SignedKey(LoadSlot<int32_t>(slot));
      return true;
    case FieldType::Boolean:
      key = LoadSlot<int16_t>(slot) != 0 ? 0 : 1;
      return true;
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::DateTime: {
      double value = LoadSlot<double>(slot);
      if (std::isnan(value)) return false;
      if (value == 0.0) value = 0.0;  // -0.0 equals 0.0
      const auto bits = std::bit_cast<uint64_t>(value);
      key = (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
      return true;
    }
    case FieldType::SmallStr: {
      if (caseInsensitive || field.rightAligned == 1) return false;
      const auto* text = reinterpret_cast<const char*>(slot);
      key = TextKey(text, strnlen(text, field.slotSize));
      return true;
    }
    case FieldType::String: {
      if (caseInsensitive) return false;
      const char* text = LoadText(slot);
      key = text == nullptr ? 0 : TextKey(text, strnlen(text, 8));
      return true;
    }
    case FieldType::Memo:
    case FieldType::FmtMemo: {
      if (caseInsensitive) return false;
      const BlobValue value = LoadBlob(slot);
      key = value.data == nullptr
                ? 0
                : TextKey(value.data, static_cast<size_t>(value.length > 0 ? value.length : 0));
      return true;
    }
    case FieldType::Unknown:
    case FieldType::Blob:
    case FieldType::Graphic:
      break;
  }
  return false;
}

// Sorts with keyed items when the first field allows it; false otherwise.
bool SortByKeys(std::vector<TRecordEntry*>& list, const SortContext& context) {
  if (context.fields.empty()) return false;
  const TRuduvField& first = *context.fields.front();
  std::vector<KeyedEntry> items(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    items[k].entry = list[k];
    if (!KeyOf(DataOf(list[k], context) + first.offset, first, context.caseInsensitive,
               items[k].key))
      return false;
  }
  const bool descending = context.descending;
  QuickSort(items.data(), 0, static_cast<ptrdiff_t>(items.size()) - 1,
            [&context, descending](const KeyedEntry& a, const KeyedEntry& b) {
              if (a.key != b.key) return (a.key < b.key) != descending ? -1 : 1;
              return CompareEntries(a.entry, b.entry, context);
            });
  for (size_t k = 0; k < list.size(); ++k) list[k] = items[k].entry;
  return true;
}

}  // namespace

int CompareEntries(const TRecordEntry* a, const TRecordEntry* b, const SortContext& context) {
  const uint8_t* dataA = DataOf(a, context);
  const uint8_t* dataB = DataOf(b, context);
  for (const TRuduvField* field : context.fields) {
    const int result = CompareFieldValues(dataA + field->offset, dataB + field->offset, *field,
                                          context.caseInsensitive);
    if (result != 0) return context.descending ? (result > 0 ? -1 : 1) : result;
  }
  return 0;
}

void SortEntries(std::vector<TRecordEntry*>& list, const SortContext& context) {
  if (list.size() < 2 || SortByKeys(list, context)) return;
  QuickSort(list.data(), 0, static_cast<ptrdiff_t>(list.size()) - 1,
            [&context](const TRecordEntry* a, const TRecordEntry* b) {
              return CompareEntries(a, b, context);
            });
}

}  // namespace ruduv
