// What one entry of a journal of unsaved changes says (the payload of an
// entry of format/journal_file.h), and its bytes:
//
//   1   kind: a TChangeKind (0 ckEdit ... 6 ckSave), 7 jkEditing (an edit or
//       insertion in progress, not posted), 8 jkEditingEnded (the one in
//       progress was cancelled), 9 jkFields (the table's fields)
//   jkFields: the rest is the table's description section, as its file holds it
//   the others:
//   1   how the record is named: 0 none (a discard, a save, an insertion in
//       progress), 1 a record of the table file, 2 a record new since it
//   4   index: the record's place among the table file's records, or among
//       the records new since (the first is 0), in the order they were added
//   1   1 when the record's values in the table file follow (a record of the
//       file): a record of a table stream (store/record_bytes.h)
//   1   1 when its values after the change follow (an edit, an insertion, an
//       edit in progress), as a record of a table stream
//
// A record of the file is found by its place and, when the file is another
// version, by those values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/change_observer.h"
#include "store/record_store.h"

namespace ruduv {

enum TJournalEntryKind : uint8_t {
  jkEditing = ckSave + 1,
  jkEditingEnded,
  jkFields,
};

enum TRecordNameKind : uint8_t { rnNone = 0, rnFile = 1, rnNew = 2 };

struct TRecordName {
  TRecordNameKind kind = rnNone;
  uint32_t index = 0;

  bool operator==(const TRecordName&) const = default;
};

// An entry as read: its record images as the bytes of a table stream's
// record, which the table's fields read.
struct TJournalEntry {
  uint8_t kind = ckEdit;  // a TChangeKind or a TJournalEntryKind
  TRecordName name;
  std::vector<uint8_t> fileValues;  // empty when none
  std::vector<uint8_t> values;      // empty when none
  std::string fields;               // jkFields
};

// The bytes of an entry; `fileValues` and `values` are record data blocks of
// `store`, or null.
std::vector<uint8_t> JournalEntryBytes(uint8_t kind, TRecordName name, const uint8_t* fileValues,
                                       const uint8_t* values, const TRuduvCursor& store);
std::vector<uint8_t> FieldsEntryBytes(const TRuduvCursor& store);

// Reads an entry's bytes, checking that its record images are records of
// `store`; false when they do not make an entry.
bool ReadJournalEntry(const std::vector<uint8_t>& bytes, const TRuduvCursor& store,
                      TJournalEntry& entry);

}  // namespace ruduv
