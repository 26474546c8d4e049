// The statistics' figures over 1,000,000 cards, 3,000,000 lots and 1,000,000
// tastings, as the window counts them after a change: the cards' charts
// (regions and grapes) in one pass over the shown cards, and all six charts
// (the cellar's four too) in one pass over the cards, one over every lot and
// one over every tasting; the longest of the steps in which the window makes
// that count (the window answers between two); and the step before, the
// rebuild of the window's lists of every lot and every tasting. Cards, lots and tastings are
// generated with fixed seeds (wine_cards.h, cellar_lots.h); each lot and
// tasting names one of the cards' wines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "cellar_lots.h"
#include "dataset/ezivi_ravazez.h"
#include "shown_cards_tally.h"
#include "statistics_window.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr size_t kCards = 1'000'000;
constexpr size_t kLots = 3'000'000;
constexpr size_t kTastings = 1'000'000;

struct TBenchCellar {
  std::unique_ptr<VEziviRavazez> cards;
  VEziviRavazez lots{"StatisticsLots"};
  VEziviRavazez tastings{"StatisticsTastings"};
};

TBenchCellar& TheCellar() {
  static TBenchCellar* cellar = [] {
    auto* made = new TBenchCellar;
    made->cards = talvesco::bench::OpenWineTable(kCards);
    std::vector<std::string> names;
    names.reserve(kCards);
    for (made->cards->First(); !made->cards->Eof(); made->cards->Next())
      names.push_back(made->cards->FieldByName("VINO").AsString());
    made->cards->First();
    const auto wine = [&names](int number) { return names[static_cast<size_t>(number) % names.size()]; };
    TMemoryStream lots(talvesco::bench::LotTableStream(kLots, wine));
    made->lots.OpenFromStream(lots);
    TMemoryStream tastings(talvesco::bench::TastingTableStream(kTastings, wine));
    made->tastings.OpenFromStream(tastings);
    return made;
  }();
  return *cellar;
}

void BM_CardCharts(benchmark::State& state) {
  TBenchCellar& cellar = TheCellar();
  talvesco::TShownCards counts;
  for (auto _ : state) {
    counts = talvesco::TallyShownCards(*cellar.cards);
    benchmark::DoNotOptimize(counts);
  }
  if (counts.Shown != static_cast<int>(kCards)) state.SkipWithError("cards not all counted");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCards));
}
BENCHMARK(BM_CardCharts)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_AllCharts(benchmark::State& state) {
  TBenchCellar& cellar = TheCellar();
  const talvesco::TCellarRecords records{cellar.lots, cellar.tastings, 2026};
  // Each pass's share, one step per table: its wall time, and the processor
  // time of every thread (the lots and tastings are read on two).
  const int passes[] = {cellar.cards->RecordCount(), cellar.lots.RecordCount(),
                        cellar.tastings.RecordCount()};
  double wall[3] = {}, processor[3] = {};
  talvesco::TShownCards counts;
  for (auto _ : state) {
    talvesco::TShownCardsCount count(*cellar.cards, &records);
    for (int pass = 0; pass < 3; ++pass) {
      const double wallStart = Seconds(CLOCK_MONOTONIC);
      const double processorStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
      count.Step(passes[pass]);
      wall[pass] += Seconds(CLOCK_MONOTONIC) - wallStart;
      processor[pass] += Seconds(CLOCK_PROCESS_CPUTIME_ID) - processorStart;
    }
    counts = std::move(count.Counts());
    benchmark::DoNotOptimize(counts);
  }
  if (counts.Cellar.Lots() != static_cast<int64_t>(kLots) ||
      counts.Cellar.Tastings() != static_cast<int>(kTastings))
    state.SkipWithError("lots or tastings not all counted");
  state.counters["bottles"] = static_cast<double>(counts.Cellar.Bottles());
  const char* names[] = {"cards", "lots", "tastings"};
  const auto perRun = [&state](double seconds) {
    return seconds * 1000 / static_cast<double>(state.iterations());
  };
  for (int pass = 0; pass < 3; ++pass) {
    state.counters[std::string(names[pass]) + "_ms"] = perRun(wall[pass]);
    state.counters[std::string(names[pass]) + "_cpu_ms"] = perRun(processor[pass]);
  }
}
BENCHMARK(BM_AllCharts)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The window's count in its steps; the counters give the longest step, in
// milliseconds of the clock (the window waits for both threads of a step),
// and how many steps there were.
void BM_WindowSteps(benchmark::State& state) {
  TBenchCellar& cellar = TheCellar();
  const talvesco::TCellarRecords records{cellar.lots, cellar.tastings, 2026};
  double longest = 0;
  int steps = 0;
  for (auto _ : state) {
    talvesco::TShownCardsCount count(*cellar.cards, &records);
    steps = 0;
    for (bool whole = false; !whole; ++steps) {
      const double start = Seconds(CLOCK_MONOTONIC);
      whole = count.Step(talvesco::TStatisticsWindow::kRecordsPerStep);
      longest = std::max(longest, Seconds(CLOCK_MONOTONIC) - start);
    }
    benchmark::DoNotOptimize(count.Counts());
  }
  state.counters["longest_step_ms"] = longest * 1000;
  state.counters["steps"] = steps;
}
BENCHMARK(BM_WindowSteps)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ListsRebuilt(benchmark::State& state) {
  TBenchCellar& cellar = TheCellar();
  for (auto _ : state) {
    cellar.lots.RebuildVisibleList(false);
    cellar.tastings.RebuildVisibleList(false);
  }
}
BENCHMARK(BM_ListsRebuilt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
