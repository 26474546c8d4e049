// Reads any bytes as a journal of unsaved changes: the result is the entries
// or an EJournalError, never a crash, a hang or a read outside the bytes. At
// most one entry at the end is unreadable. Every entry that reads as a change
// of the table's fields reads the same once its record images are written
// again.
#include <string>
#include <vector>

#include "dataset/journal_entry.h"
#include "format/journal_file.h"
#include "fuzz_support.h"
#include "store/record_bytes.h"
#include "store/record_store.h"
#include "support/store_test_util.h"

namespace {

using namespace ruduv;
using fuzz::Check;

// A table of every field type, made once.
const TRuduvCursor& Table() {
  static TRuduvCursor* store = [] {
    auto* made = new TRuduvCursor;
    testing::MakeFields(*made, {"XXX.SI l", "XXX.IN i", "XXX.BO b", "XXX.DO f", "XXX.DA d",
                                "XXX.AI a", "XXX.SS Z", "XXX.ST s200", "XXX.ME m", "XXX.BL o"});
    return made;
  }();
  return *store;
}

// The record data block of an image, or null for none.
uint8_t* Block(const std::vector<uint8_t>& image) {
  if (image.empty()) return nullptr;
  uint8_t* block = Table().NewRecordData();
  const uint8_t* at = image.data();
  Check(ReadRecordBytes(at, image.data() + image.size(), Table(), block), "image reads again");
  return block;
}

// The entry's bytes as the journal's writer makes them.
std::vector<uint8_t> Rewritten(const TJournalEntry& entry) {
  uint8_t* fileValues = Block(entry.fileValues);
  uint8_t* values = Block(entry.values);
  std::vector<uint8_t> bytes =
      JournalEntryBytes(entry.kind, entry.name, fileValues, values, Table());
  if (fileValues != nullptr) Table().DeleteRecordData(fileValues);
  if (values != nullptr) Table().DeleteRecordData(values);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TJournalContents contents;
  try {
    contents = ReadJournal(data, size, "CORVASINE");
  } catch (const EJournalError&) {
    return 0;
  }
  Check(contents.unreadable == 0 || contents.unreadable == 1, "unreadable count");
  for (const std::vector<uint8_t>& payload : contents.entries) {
    Check(!payload.empty(), "empty entry");
    TJournalEntry entry;
    if (!ReadJournalEntry(payload, Table(), entry) || entry.kind == jkFields) continue;
    const std::vector<uint8_t> once = Rewritten(entry);
    TJournalEntry again;
    Check(ReadJournalEntry(once, Table(), again), "a rewritten entry reads");
    Check(again.kind == entry.kind && again.name == entry.name, "kind and name");
    Check(Rewritten(again) == once, "a rewritten entry reads the same");
  }
  return 0;
}
