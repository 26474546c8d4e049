/*
 * Turns one record data block into a table stream's bytes and back again. PutRecordBytes first
 * reserves a length byte for every field. It then appends each field's data and writes that
 * field's length byte afterwards, once the value has been read. ReadRecordBytes walks the length
 * bytes and the data side by side in the same FieldAt order. It copies in-record values into their
 * slots and takes texts and byte blocks from the store; on any bad length it undoes what it took.
 */
#include "store/record_bytes.h"

#include <cstring>
#include <limits>

#include "store/record_data.h"

namespace ruduv {
namespace {

// As the table reader takes them.
constexpr int32_t kMaxBlobBytes = 1073741823;

// The length byte of a field whose value sits in the record.
size_t InRecordLength(const TRuduvField& field, const uint8_t* slot) {
  switch (field.type) {
    case TFieldType::SmallInt:
    case TFieldType::Boolean:
      // A zero writes no bytes; the reader then leaves the slot of its zero-filled block
      // untouched.
      return LoadSlot<int16_t>(slot) != 0 ? 2 : 0;
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::AutoInc:
      return LoadSlot<int32_t>(slot) != 0 ? 4 : 0;
    case TFieldType::Double:
    case TFieldType::Currency:
    case TFieldType::DateTime: {
      const double value = LoadSlot<double>(slot);
      return value < 0.0 || value > 0.0 ? 8 : 0;  // not 0.0, -0.0 or a NaN
    }
    case TFieldType::SmallStr:
      // At most the declared size, so that the text keeps its NUL when read.
      return strnlen(reinterpret_cast<const char*>(slot), field.slotSize - 1u);
    default:
      return 0;
  }
}

}  // namespace

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + count);
}

void PutRecordBytes(std::vector<uint8_t>& out, const uint8_t* data, const TRuduvCursor& store) {
  const size_t lengthsAt = out.size();
  const int fieldCount = store.FieldCount();
  // The length bytes start at 0, so a field that writes nothing (a zero, an empty text or block)
  // needs no further step.
  out.resize(lengthsAt + static_cast<size_t>(fieldCount), 0);
  for (int k = 0; k < fieldCount; ++k) {
    const TRuduvField& field = *store.FieldAt(k);
    const uint8_t* slot = data + field.offset;
    size_t length = 0;
    if (field.type == TFieldType::String) {
      const char* text = LoadText(slot);
      if (text != nullptr && text[0] != '\0') {
        const size_t n = std::strlen(text);
        PutInt32(out, static_cast<int32_t>(n));
        PutBytes(out, text, n);
        // Here 4 means that a 32-bit count comes next, not the text's size: "abc" gives 4, then 03
        // 00 00 00, then its three characters.
        length = 4;
      }
    } else if (IsBlobType(field.type)) {
      const TBlobValue value = LoadBlob(slot);
      if (!value.Empty()) {
        PutInt32(out, value.length);
        PutBytes(out, value.data, static_cast<size_t>(value.length));
        length = 4;
      }
    } else {
      length = InRecordLength(field, slot);
      PutBytes(out, slot, length);
    }
    out[lengthsAt + static_cast<size_t>(k)] = static_cast<uint8_t>(length);
  }
}

bool ReadRecordBytes(const uint8_t*& at, const uint8_t* end, const TRuduvCursor& store,
                     uint8_t* record) {
  const auto fieldCount = static_cast<size_t>(store.FieldCount());
  const uint8_t* p = at;
  // Frees the texts and blocks that earlier fields already took before zero-filling, so that none
  // of them is left behind.
  const auto fail = [&] {
    store.FreeRecordData(record);
    std::memset(record, 0, static_cast<size_t>(store.RecordSize()));
    return false;
  };
  // Nothing has been taken yet, so `record` stays as given and `at` does not move.
  if (static_cast<size_t>(end - p) < fieldCount) return false;
  const uint8_t* lengths = p;
  p += fieldCount;
  for (size_t k = 0; k < fieldCount; ++k) {
    const TRuduvField& field = *store.FieldAt(static_cast<int>(k));
    const uint8_t length = lengths[k];
    uint8_t* slot = record + field.offset;
    if (!IsHeapType(field.type)) {
      // A SmallStr of slotSize 21 takes at most 20 bytes, which keeps its NUL; an Unknown field
      // takes none.
      const int most = field.type == TFieldType::SmallStr  ? field.slotSize - 1
                       : field.type == TFieldType::Unknown ? 0
                                                           : field.slotSize;
      if (length > most || end - p < length) return fail();
      std::memcpy(slot, p, length);
      p += length;
      continue;
    }
    if (length == 0) continue;
    // A heap-held value has only two length bytes the writer gives: 0 for empty, 4 for a count.
    if (length != 4 || end - p < 4) return fail();
    int32_t n = 0;
    for (int shift = 0; shift < 32; shift += 8) n |= static_cast<int32_t>(uint32_t{*p++} << shift);
    const int32_t most = field.type == TFieldType::String ? kMaxStringLength : kMaxBlobBytes;
    // A count of 0 or less is refused because the writer leaves such a value out entirely.
    if (n <= 0 || n > most || end - p < n) return fail();
    const auto size = static_cast<size_t>(n);
    if (field.type == TFieldType::String) {
      char* text = store.AllocValue(size + 1);
      std::memcpy(text, p, size);
      text[size] = '\0';
      StoreText(slot, text);
    } else {
      auto* block = reinterpret_cast<uint8_t*>(store.AllocValue(size));
      std::memcpy(block, p, size);
      StoreBlob(slot, TBlobValue{block, n});
    }
    p += size;
  }
  // `at` moves only after the whole record has been read.
  at = p;
  return true;
}

}  // namespace ruduv
