/*
 * Encodes journal entries and decodes them back: the writers lay out the kind, the name and two
 * presence-prefixed record images, and ReadJournalEntry parses the same layout, decoding each
 * image against the store to check it, then checks that the name and images fit the kind.
 */
#include "dataset/journal_entry.h"

#include <algorithm>

#include "store/record_bytes.h"

namespace ruduv {
namespace {

// kind, name kind, index, the two images' presence bytes
constexpr size_t kNamedHeadSize = 1 + 1 + 4 + 1 + 1;

// A record image: its presence byte, then (when present) its length and bytes.
bool TakeImage(const uint8_t*& at, const uint8_t* end, const TRuduvCursor& store,
               std::vector<uint8_t>& image) {
  // A missing presence byte, or one above 1, makes the entry damaged.
  if (at == end || *at > 1) return false;
  if (*at++ == 0) return true;
  const uint8_t* start = at;
  // The image is decoded into a scratch block only to check it and learn where it ends; the raw
  // bytes start..at are what is kept.
  uint8_t* record = store.NewRecordData();
  const bool read = ReadRecordBytes(at, end, store, record);
  store.DeleteRecordData(record);
  if (!read) return false;
  image.assign(start, at);
  return true;
}

void PutImage(std::vector<uint8_t>& out, const uint8_t* values, const TRuduvCursor& store) {
  out.push_back(values != nullptr ? 1 : 0);
  if (values != nullptr) PutRecordBytes(out, values, store);
}

}  // namespace

std::vector<uint8_t> JournalEntryBytes(uint8_t kind, TRecordName name, const uint8_t* fileValues,
                                       const uint8_t* values, const TRuduvCursor& store) {
  std::vector<uint8_t> out;
  out.reserve(kNamedHeadSize + 2 * static_cast<size_t>(store.RecordSize()));
  out.push_back(kind);
  out.push_back(name.kind);
  // The index goes out low byte first: 258 gives 2, 1, 0, 0.
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(name.index >> shift));
  PutImage(out, fileValues, store);
  PutImage(out, values, store);
  return out;
}

std::vector<uint8_t> FieldsEntryBytes(const TRuduvCursor& store) {
  const std::string& section = store.descriptionSection;
  std::vector<uint8_t> out(section.size() + 1);
  out[0] = jkFields;
  std::copy(section.begin(), section.end(), out.begin() + 1);
  return out;
}

bool ReadJournalEntry(const std::vector<uint8_t>& bytes, const TRuduvCursor& store,
                      TJournalEntry& entry) {
  entry = TJournalEntry();
  if (bytes.empty() || bytes[0] > jkFields) return false;
  entry.kind = bytes[0];
  // A fields entry is its kind byte and the raw section, so any length reads.
  if (entry.kind == jkFields) {
    entry.fields.assign(bytes.begin() + 1, bytes.end());
    return true;
  }
  if (bytes.size() < kNamedHeadSize) return false;
  const uint8_t* at = bytes.data() + 1;
  const uint8_t* end = bytes.data() + bytes.size();
  if (*at > rnNew) return false;
  entry.name.kind = static_cast<TRecordNameKind>(*at++);
  for (int shift = 0; shift < 32; shift += 8) entry.name.index |= uint32_t{*at++} << shift;
  // Bytes left after the second image make the entry damaged.
  if (!TakeImage(at, end, store, entry.fileValues) || !TakeImage(at, end, store, entry.values) ||
      at != end)
    return false;
  // What each kind needs of its record.
  const bool fileRecord = entry.name.kind == rnFile;
  // File values go with a file record only: a file record without them, or any other name with
  // them, fails.
  if (fileRecord != !entry.fileValues.empty()) return false;
  // For example, an insertion must name a new record and carry values, while a restore needs only
  // a file record.
  switch (entry.kind) {
    case ckEdit:
      return entry.name.kind != rnNone && !entry.values.empty();
    case ckInsert:
      return entry.name.kind == rnNew && !entry.values.empty();
    case ckDelete:
    case ckTakeBack:
      return entry.name.kind != rnNone;
    case ckRestore:
      return fileRecord;
    case ckDiscard:
    case ckSave:
    case jkEditingEnded:
      return entry.name.kind == rnNone;
    case jkEditing:
      return !entry.values.empty();
    default:
      return false;
  }
}

}  // namespace ruduv
