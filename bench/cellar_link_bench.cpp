// The cellar beside a million cards: 3,000,000 lots (three per card) in a
// table that follows the cards through the master-detail link on VINO, as the
// cellar window's does. Moving to the next card rebuilds the lots' visible
// list to that card's range; the figure is the whole move, with the detail
// shown. Opening both tables from their protected files is set against the
// cipher's own pass over the same bytes, which bounds it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "data/data_source.h"
#include "dataset/ezivi_ravazez.h"
#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "format/byte_stream.h"
#include "format/file_io.h"
#include "format/sapphire.h"
#include "store/table_writer.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr size_t kCards = 1'000'000;
constexpr int kLotsPerCard = 3;

struct Cellar {
  std::unique_ptr<VEziviRavazez> cards;
  TDataSource cardSource;
  VEziviRavazez lots{"Table2"};
};

// The lots' table stream: each card's VINO three times, vintages 2015-2017.
std::vector<uint8_t> LotsStream(VEziviRavazez& cards) {
  TRuduvTable lots;
  lots.FieldDefs().Add("VINO", TDataType::String, 50);
  lots.FieldDefs().Add("ANNATA", TDataType::SmallInt);
  lots.FieldDefs().Add("QUANTITA", TDataType::SmallInt);
  lots.FieldDefs().Add("PREZZO", TDataType::Currency);
  lots.Open();
  for (cards.First(); !cards.Eof(); cards.Next()) {
    const std::string name = cards.FieldByName("VINO").AsString();
    for (int lot = 0; lot < kLotsPerCard; ++lot) {
      lots.Append();
      lots.FieldByName("VINO").setAsString(name);
      lots.FieldByName("ANNATA").setAsInteger(2015 + lot);
      lots.FieldByName("QUANTITA").setAsInteger(6);
      lots.FieldByName("PREZZO").setAsFloat(18.5);
      lots.Post();
    }
  }
  TMemoryStream stream;
  WriteTableStream(stream, *lots.Store(), Session().Cipher());
  return stream.Bytes();
}

Cellar& TheCellar() {
  static Cellar* cellar = [] {
    auto* made = new Cellar;
    made->cards = talvesco::bench::OpenWineTable(kCards, "VINO");
    TMemoryStream stream(LotsStream(*made->cards));
    made->cardSource.setDataSet(made->cards.get());
    made->lots.setIndexFieldNames("VINO;ANNATA");
    made->lots.setRangeFieldNames("VINO");
    made->lots.setMasterFields("VINO");
    made->lots.setMasterSource(&made->cardSource);
    made->lots.OpenFromStream(stream);
    made->cards->First();
    return made;
  }();
  return *cellar;
}

void BM_NextCardShowsItsLots(benchmark::State& state) {
  Cellar& cellar = TheCellar();
  int64_t shown = 0;
  for (auto _ : state) {
    cellar.cards->Next();
    if (cellar.cards->Eof()) cellar.cards->First();
    shown += cellar.lots.RecordCount();
  }
  benchmark::DoNotOptimize(shown);
  state.counters["lots"] = static_cast<double>(cellar.lots.Store()->Entries().size());
}
BENCHMARK(BM_NextCardShowsItsLots)->Unit(benchmark::kMillisecond);

constexpr const char* kPassword = "CORVASINE";

// The cards and the lots written protected to a folder of their own, once.
struct ProtectedFiles {
  std::string folder;
  std::string cards;
  std::string lots;
  ~ProtectedFiles() { std::filesystem::remove_all(folder); }
};

void WriteProtected(const TRuduvCursor& source, const std::string& path) {
  TMemoryStream plain;
  WriteTableStream(plain, source, Session().Cipher());
  plain.Seek(0);
  VEziviRavazez copy;
  copy.OpenFromStream(plain);
  copy.Store()->password = kPassword;
  TMemoryStream out;
  WriteTableStream(out, *copy.Store(), Session().Cipher());
  ReplaceFile(path, out.Bytes());
}

const ProtectedFiles& Files() {
  static const ProtectedFiles* files = [] {
    Cellar& cellar = TheCellar();
    auto* made = new ProtectedFiles;
    made->folder = (std::filesystem::temp_directory_path() /
                    ("cellar_bench_" + std::to_string(::getpid())))
                       .string();
    std::filesystem::create_directories(made->folder);
    made->cards = made->folder + "/vini.d";
    made->lots = made->folder + "/cantina.d";
    WriteProtected(*cellar.cards->Store(), made->cards);
    WriteProtected(*cellar.lots.Store(), made->lots);
    return made;
  }();
  return *files;
}

void BM_OpenBothProtected(benchmark::State& state) {
  const ProtectedFiles& files = Files();
  for (auto _ : state) {
    TRuduvTable cards("Table1");
    TRuduvTable lots("Table2");
    for (auto [table, path] : {std::pair{&cards, &files.cards}, std::pair{&lots, &files.lots}}) {
      table->setTableName(*path);
      table->setPassword(kPassword);
      table->Open();
    }
    benchmark::DoNotOptimize(cards.RecordCount() + lots.RecordCount());
  }
  state.counters["MiB"] = static_cast<double>(std::filesystem::file_size(files.cards) +
                                              std::filesystem::file_size(files.lots)) /
                          (1 << 20);
}
BENCHMARK(BM_OpenBothProtected)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bound: reading both files and deciphering every byte, nothing else.
void BM_CipherPassOverBoth(benchmark::State& state) {
  const ProtectedFiles& files = Files();
  for (auto _ : state) {
    for (const std::string* path : {&files.cards, &files.lots}) {
      std::vector<uint8_t> bytes = ReadWholeFile(*path);
      TSapphire cipher;
      cipher.SetKey(kPassword);
      cipher.Decipher(bytes.data(), bytes.size());
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}
BENCHMARK(BM_CipherPassOverBoth)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
