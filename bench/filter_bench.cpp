// One filter pass over a million generated wine cards, as a filtered dataset's
// rebuild makes it: bind the conditions once, then test every entry. The
// pass through the bound form is what the dataset runs; the pass through the
// condition list, which looks fields up and converts literals per entry, is
// there for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "expr/binding.h"
#include "expr/evaluation.h"
#include "expr/parser.h"
#include "format/sapphire.h"
#include "locale/locale.h"
#include "store/table_reader.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr uint64_t kSeed = talvesco::bench::kBenchSeed;
constexpr size_t kCards = 1'000'000;

const TRuduvCursor& Cards() {
  static const std::unique_ptr<TRuduvCursor> store = [] {
    SetCurrentLocale(TLocale::Create("it_IT"));
    auto loaded = std::make_unique<TRuduvCursor>();
    TMemoryStream stream(talvesco::bench::WineTableStream(kSeed, kCards));
    TSapphire cipher;
    std::string error;
    if (!LoadTableStream(
            stream, *loaded, cipher,
            [](uint8_t(&)[kCheckBlockSize], std::string&) { return false; }, error))
      std::abort();
    return loaded;
  }();
  return *store;
}

TRuduvConditions Parse(const char* text) {
  TRuduvParser parser;
  parser.Tokenize(text);
  TRuduvConditions conditions;
  parser.ParseConditions(conditions, 0);
  return conditions;
}

void Report(benchmark::State& state, size_t passed) {
  state.counters["passed"] = static_cast<double>(passed);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kCards),
                                                   benchmark::Counter::kIsRate);
}

void BM_FilterPass(benchmark::State& state, const char* filter) {
  const TRuduvCursor& store = Cards();
  TRuduvConditions conditions = Parse(filter);
  const bool caseInsensitive = state.range(0) != 0;
  size_t passed = 0;
  for (auto _ : state) {
    const TBoundConditions bound = BindConditions(conditions, store);
    const std::vector<TRecordEntry*>& entries = store.Entries();
    const size_t distance = static_cast<size_t>(state.range(1));
    passed = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (distance != 0 && i + distance < entries.size())
        PrefetchRecord(bound, entries[i + distance]);
      passed += AcceptRecord(bound, entries[i], caseInsensitive);
    }
    benchmark::DoNotOptimize(passed);
  }
  Report(state, passed);
}

void BM_FilterPassByName(benchmark::State& state, const char* filter) {
  const TRuduvCursor& store = Cards();
  TRuduvConditions conditions = Parse(filter);
  BindConditions(conditions, store);
  size_t passed = 0;
  for (auto _ : state) {
    passed = 0;
    for (const TRecordEntry* entry : store.Entries())
      passed += AcceptRecord(conditions, store, entry, false);
    benchmark::DoNotOptimize(passed);
  }
  Report(state, passed);
}

// Arguments: the case option, and how many entries ahead the pass prefetches
// (0: none).
BENCHMARK_CAPTURE(BM_FilterPass, vino_like_rosso, "VINO LIKE '*rosso*'")
    ->Args({0, 0})
    ->Args({0, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterPass, tipologia_like_rosso, "TIPOLOGIA LIKE '*Rosso*'")
    ->Args({0, 0})
    ->Args({0, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterPass, provincia_equal, "PROVINCIA = 'Siena'")
    ->Args({0, 0})
    ->Args({0, 8})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterPassByName, vino_like_rosso, "VINO LIKE '*rosso*'")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterPassByName, provincia_equal, "PROVINCIA = 'Siena'")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
