// Writes the seed corpus of journal_reader_fuzz: plain and protected journals
// of every kind of entry over the fuzz target's table, one cut in its last
// entry and one damaged in its first.
// Usage: make_journal_reader_corpus DIRECTORY
#include <cstdio>
#include <string>
#include <vector>

#include "dataset/journal_entry.h"
#include "format/file_io.h"
#include "format/journal_file.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace {

using namespace ruduv;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  TRuduvCursor store;
  // These are the same fields as journal_reader_fuzz's table, so the entries written here read
  // against it.
  testing::MakeFields(store, {"XXX.SI l", "XXX.IN i", "XXX.BO b", "XXX.DO f", "XXX.DA d",
                              "XXX.AI a", "XXX.SS Z", "XXX.ST s200", "XXX.ME m", "XXX.BL o"});
  testing::Buffer before(store);
  before.values().Int("SI", -3).Int("IN", 70000).Int("BO", -1).Real("DO", 13.5).Int("DA", 693600);
  before.values().Text("SS", "Barolo").Text("ST", "Nebbiolo").Text("ME", "nota\r\nriga");
  testing::Buffer after(store);
  // after starts as a copy of before, then three fields change, so the edit entry holds two images
  // that differ in SS, BL and AI only.
  store.CopyRecordData(before.data(), after.data());
  // The blob value is built with an explicit length, so its leading NUL byte is kept.
  after.values().Text("SS", "Barolo Riserva").Text("BL", std::string("\0\1\2", 3)).Int("AI", 9);

  const std::string table = dir + "/.table";
  testing::WriteFileBytes(table, {'t', 'a', 'b', 'l', 'e'});
  // The empty password writes the plain journal; CORVASINE is the password the reader target opens
  // with.
  for (const char* password : {"", "CORVASINE"}) {
    const std::string path = dir + (*password ? "/protected" : "/plain");
    {
      // The writer lives in its own block, so it is gone before the file is read back whole.
      TJournalWriter writer(path, table, password);
      const auto add = [&](const std::vector<uint8_t>& bytes) {
        writer.Append(bytes.data(), bytes.size());
      };
      add(FieldsEntryBytes(store));
      add(JournalEntryBytes(ckEdit, {rnFile, 0}, before.data(), after.data(), store));
      add(JournalEntryBytes(ckInsert, {rnNew, 0}, nullptr, after.data(), store));
      add(JournalEntryBytes(ckDelete, {rnFile, 2}, before.data(), nullptr, store));
      add(JournalEntryBytes(ckRestore, {rnFile, 2}, before.data(), nullptr, store));
      add(JournalEntryBytes(ckTakeBack, {rnNew, 0}, nullptr, nullptr, store));
      add(JournalEntryBytes(jkEditing, {}, nullptr, before.data(), store));
      add(JournalEntryBytes(jkEditingEnded, {}, nullptr, nullptr, store));
      writer.Flush();
    }
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    // Five bytes off the end leave the last entry incomplete.
    bytes.resize(bytes.size() - 5);
    testing::WriteFileBytes(path + "_cut", bytes);
    // The damaged copy starts from the cut bytes, so it is both cut and has bit 0x10 of byte 60
    // flipped.
    bytes[60] ^= 0x10;
    testing::WriteFileBytes(path + "_damaged", bytes);
  }
  std::remove(table.c_str());
  return 0;
}
