// Writes the seed corpus of table_reader_fuzz: valid plain and protected
// tables of every field type, the 29-byte example and a few damaged streams.
// Usage: make_table_reader_corpus DIRECTORY
#include <cstdio>
#include <string>
#include <vector>

#include "support/store_test_util.h"
#include "format/byte_stream.h"
#include "store/record_store.h"
#include "support/test_support.h"

namespace {

using namespace ruduv;
using testing::Values;

void Put(const std::string& directory, const std::string& name, const std::vector<uint8_t>& bytes) {
  testing::WriteFileBytes(directory + "/" + name, bytes);
}

// The outcome of StoreRecord and its reason are not checked.
void Add(TRuduvCursor& store, const std::function<void(Values&)>& set) {
  testing::Buffer buffer(store);
  Values values = buffer.values();
  set(values);
  std::string reason;
  store.StoreRecord(buffer.data(), nullptr, reason);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // The stream is written byte for byte from its hex form.
  Put(dir, "example29",
      testing::FromHex("1d000000530100000001000000090000005858582e4120331214026162"));

  TRuduvCursor every;
  testing::MakeFields(every, {"XXX.SI l", "XXX.IN i", "XXX.BO b", "XXX.DO f", "XXX.CU c",
                              "XXX.DA d", "XXX.TI v", "XXX.DT t", "XXX.AI a", "XXX.SS Z",
                              "XXX.ST s200", "XXX.BL o", "XXX.ME m", "XXX.FM r", "XXX.GR g"});
  for (int k = 1; k <= 3; ++k) {
    // Values scale with k so the three records differ; BO alternates between -1 and 0, and SS
    // grows by ten characters a record.
    Add(every, [k](Values& v) {
      v.Int("SI", -12 * k).Int("IN", 100000 * k).Int("BO", k % 2 ? -1 : 0).Real("DO", 0.5 * k);
      v.Real("CU", 9.99).Int("DA", 693594 + k).Int("TI", 3600000 * k).Real("DT", 5.9e13 + k);
      v.Text("SS", std::string(static_cast<size_t>(k) * 10, 'a')).Text("ST", "Nebbiolo");
      v.Text("BL", std::string("\0\1\2", 3)).Text("ME", "note").Text("FM", "{}").Text("GR", "G");
    });
  }
  // This record has no value set.
  Add(every, [](Values&) {});
  // The same table is saved first plain and then with a password, comment included.
  every.comment = "Cantina";
  Put(dir, "every_type_plain", testing::Save(every));
  every.password = "CORVASINE";
  Put(dir, "every_type_protected", testing::Save(every));

  TRuduvCursor wine;
  testing::MakeFields(wine, {"XXX.VINO s50", "XXX.VITIGNO s40", "XXX.PROVINCIA K", "XXX.FLAG 3",
                             "XXX.NOZIONI m", "XXX.NUMERO a"});
  // Barolo appears twice, so two records carry the same values.
  for (const char* name : {"Barolo", "Soave", "Amarone", "Barolo"})
    Add(wine,
        [name](Values& v) { v.Text("VINO", name).Text("VITIGNO", "Nebbiolo").Text("FLAG", "si"); });
  Put(dir, "wine_plain", testing::Save(wine));
  wine.password = "CORVASINE";
  // This save is kept for the protected_cut stream below.
  const auto protectedWine = testing::Save(wine);
  Put(dir, "wine_protected", protectedWine);

  TRuduvCursor empty;
  // This table has two fields and no records.
  testing::MakeFields(empty, {"XXX.A 3", "XXX.B s"});
  Put(dir, "empty_plain", testing::Save(empty));
  empty.password = "CORVASINE";
  Put(dir, "empty_protected", testing::Save(empty));

  // Damaged streams.
  every.password.clear();
  const auto plain = testing::Save(every);
  // Dropping the last 30 bytes ends the stream inside its records.
  Put(dir, "cut_in_records", std::vector<uint8_t>(plain.begin(), plain.end() - 30));
  auto badLength = plain;
  // The offset moves with the description section's size, so the byte changed follows the saved
  // layout rather than a fixed place.
  badLength[17 + every.descriptionSection.size() + 3 + 7] = 9;  // after the comment: SI's length
  Put(dir, "bad_length", badLength);
  auto hugeCount = plain;
  // Byte 8 of the plain stream becomes 0x7F.
  hugeCount[8] = 0x7F;
  Put(dir, "huge_count", hugeCount);
  // This short stream is written exactly as listed.
  Put(dir, "error_text", {0, 0, 0, 0, 'E', 'D', 'i', 's', 'k', 0, 'x'});
  // The second descriptor has a character after its size, unlike every other descriptor in this
  // file.
  Put(dir, "bad_section", testing::PlainStream({"XXX.A", "XXX.B s12x"}, 0, {}));
  // Five bytes come off the end of the protected wine table.
  Put(dir, "protected_cut", std::vector<uint8_t>(protectedWine.begin(), protectedWine.end() - 5));
  return 0;
}
