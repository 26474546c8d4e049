// The engine's dataset over a million generated wine cards: walking the whole
// visible list with Next, jumping by record number, and rebuilding the visible
// list in index order.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "dataset/ezivi_ravazez.h"
#include "locale/locale.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr uint64_t kSeed = 20261212;
constexpr size_t kCards = 1'000'000;

// One open dataset of a million cards, made once.
VEziviRavazez& WineTable() {
  static std::unique_ptr<VEziviRavazez> table = [] {
    SetCurrentLocale(TLocale::Create("it_IT"));
    TMemoryStream stream(talvesco::bench::WineTableStream(kSeed, kCards));
    auto opened = std::make_unique<VEziviRavazez>("Table1");
    opened->OpenFromStream(stream);
    return opened;
  }();
  return *table;
}

void BM_NextThroughAll(benchmark::State& state) {
  VEziviRavazez& table = WineTable();
  table.setIndexFieldNames("");
  for (auto _ : state) {
    table.First();
    int64_t moved = 0;
    while (!table.Eof()) {
      table.Next();
      ++moved;
    }
    benchmark::DoNotOptimize(moved);
  }
  state.counters["records/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kCards), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NextThroughAll)->Unit(benchmark::kMillisecond);

void BM_RecNoJumps(benchmark::State& state) {
  VEziviRavazez& table = WineTable();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> recNo(1, static_cast<int>(kCards));
  for (auto _ : state) table.setRecNo(recNo(random));
  state.counters["jumps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecNoJumps)->Unit(benchmark::kMicrosecond);

// Each rebuild starts from store order and sorts by the order's text field.
void BM_RebuildInIndexOrder(benchmark::State& state, const char* field) {
  VEziviRavazez& table = WineTable();
  table.setIndexFieldNames(field);
  for (auto _ : state) table.RebuildVisibleList(true);
  table.setIndexFieldNames("");
}
BENCHMARK_CAPTURE(BM_RebuildInIndexOrder, VINO, "VINO")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RebuildInIndexOrder, VITIGNO, "VITIGNO")->Unit(benchmark::kMillisecond);

// Without an order the rebuild only collects the visible entries.
void BM_RebuildInStoreOrder(benchmark::State& state) {
  VEziviRavazez& table = WineTable();
  table.setIndexFieldNames("");
  for (auto _ : state) table.RebuildVisibleList(true);
}
BENCHMARK(BM_RebuildInStoreOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
