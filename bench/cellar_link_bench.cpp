// The cellar beside a million cards: 3,000,000 lots (three per card) in a
// table that follows the cards through the master-detail link on VINO, as the
// cellar window's does. Moving to the next card rebuilds the lots' visible
// list to that card's range; the figure is the whole move, with the detail
// shown.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/data_source.h"
#include "dataset/ezivi_ravazez.h"
#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "format/byte_stream.h"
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

}  // namespace

BENCHMARK_MAIN();
