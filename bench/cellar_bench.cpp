// The totals at the foot of "Tutta la cantina" over 3,000,000 lots (and
// 300,000 for scale): the lots, their bottles and what they cost, counted in
// one pass over the lots shown, as the window counts them after every change
// of the list, in the window's order (VINO;ANNATA), and in the store's order
// for comparison: in any other order the records lie far apart in memory.
// The lots are generated with a fixed seed: a wine of a million, a vintage,
// a size, 1 to 24 bottles, a place, a price, a purchase date, a supplier and
// a drinking window; no label and no notes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cellar_tables.h"
#include "cellar_totals.h"
#include "data/field_defs.h"
#include "dataset/ezivi_ravazez.h"
#include "format/field_type.h"
#include "format/new_table.h"
#include "locale/locale.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

void PutInt16(std::vector<uint8_t>& out, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  PutInt32(out, static_cast<int32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// The plain table stream of `count` lots in the cellar's fields
// (cellar_tables.h), with their values in field order.
std::vector<uint8_t> LotTableStream(size_t count) {
  TFieldDefs definitions;
  talvesco::DefineFields(talvesco::CellarLot(), definitions);
  std::string section;
  for (const TFieldDef& def : definitions.Items()) {
    section += DescriptionEntry(def.Name, EngineTypeOf(def.Type, def.Size), def.Size);
    section += static_cast<char>(kEntrySeparator);
  }
  section += static_cast<char>(kSectionEnd);
  const size_t fields = definitions.Items().size();

  std::vector<uint8_t> out;
  out.reserve(17 + section.size() + count * 110);
  PutInt32(out, 0);
  out.push_back('S');
  PutInt32(out, static_cast<int32_t>(count));
  PutInt32(out, static_cast<int32_t>(fields));
  PutInt32(out, static_cast<int32_t>(section.size()));
  out.insert(out.end(), section.begin(), section.end());

  uint64_t state = talvesco::bench::kBenchSeed;
  const auto below = [&state](uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % n);
  };
  for (size_t n = 0; n < count; ++n) {
    const int vintage = 2005 + below(19);
    // VINO, ANNATA, FORMATO, QUANTITA, POSIZIONE, PREZZO, ACQUISTO,
    // FORNITORE, BERE_DAL, BERE_ENTRO, ETICHETTA, NOTE.
    const uint8_t lengths[] = {4, 2, 2, 2, 4, 8, 4, 4, 2, 2, 0, 0};
    static_assert(sizeof lengths == 12);
    out.insert(out.end(), lengths, lengths + fields);
    PutText(out, "Vino della cantina " + std::to_string(below(1'000'000)));
    PutInt16(out, static_cast<int16_t>(vintage));
    PutInt16(out, static_cast<int16_t>(below(4) == 0 ? 1500 : 750));
    PutInt16(out, static_cast<int16_t>(1 + below(24)));
    PutText(out, "Scaffale " + std::to_string(1 + below(40)) + ", ripiano " +
                     std::to_string(1 + below(8)));
    const double price = 6 + below(9000) / 100.0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&price);
    out.insert(out.end(), bytes, bytes + sizeof price);
    PutInt32(out, 735000 + below(6000));  // a day of the 2010s
    PutText(out, "Enoteca " + std::to_string(below(500)));
    PutInt16(out, static_cast<int16_t>(vintage + 2 + below(4)));
    PutInt16(out, static_cast<int16_t>(vintage + 8 + below(12)));
  }
  const auto total = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(total >> (8 * i));
  return out;
}

std::unique_ptr<VEziviRavazez> OpenLots(size_t count, const char* order = "VINO;ANNATA") {
  SetCurrentLocale(TLocale::Create("it_IT"));
  TMemoryStream stream(LotTableStream(count));
  auto lots = std::make_unique<VEziviRavazez>("Table4");
  lots->setIndexFieldNames(order);
  lots->OpenFromStream(stream);
  return lots;
}

void BM_WholeCellarTotals(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  const std::unique_ptr<VEziviRavazez> lots = OpenLots(count);
  talvesco::TCellarTotals totals;
  for (auto _ : state) {
    totals = talvesco::CountCellarTotals(*lots);
    benchmark::DoNotOptimize(totals);
  }
  if (totals.lots != static_cast<int64_t>(count)) state.SkipWithError("lots not all counted");
  state.counters["bottles"] = static_cast<double>(totals.bottles);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeCellarTotals)->Arg(300'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond);

void BM_StoreOrderTotals(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  const std::unique_ptr<VEziviRavazez> lots = OpenLots(count, "");
  for (auto _ : state) benchmark::DoNotOptimize(talvesco::CountCellarTotals(*lots));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreOrderTotals)->Arg(3'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
