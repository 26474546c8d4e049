// The totals at the foot of "Tutta la cantina" over 3,000,000 lots (and
// 300,000 for scale): the lots, their bottles and what they cost, counted in
// one pass over the lots shown, as the window counts them after every change
// of the list, in the window's order (VINO;ANNATA), and in the store's order
// for comparison: in any other order the records lie far apart in memory.
// The lots are generated with a fixed seed (cellar_lots.h), each of a wine of
// a million.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cellar_lots.h"
#include "cellar_totals.h"
#include "dataset/ezivi_ravazez.h"
#include "locale/locale.h"

namespace {

using namespace ruduv;

std::unique_ptr<VEziviRavazez> OpenLots(size_t count, const char* order = "VINO;ANNATA") {
  SetCurrentLocale(TLocale::Create("it_IT"));
  TMemoryStream stream(talvesco::bench::LotTableStream(
      count, [](int number) { return "Vino della cantina " + std::to_string(number); }));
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
