// Locate over a million generated wine cards in the order of VINO: by VINO,
// the index field (binary search), and by PROVINCIA, a field outside the
// index (a linear pass over the visible list, by stored bytes without
// options, by variants with the case-insensitive option).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dataset/ezivi_ravazez.h"
#include "locale/locale.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr size_t kCards = 1'000'000;

// One open dataset of a million cards in VINO order, made once.
VEziviRavazez& WineTable() {
  static std::unique_ptr<VEziviRavazez> table = talvesco::bench::OpenWineTable(kCards, "VINO");
  return *table;
}

// Values of `field` from cards spread over the table.
std::vector<std::string> SomeValues(const char* field) {
  VEziviRavazez& table = WineTable();
  std::vector<std::string> values;
  std::mt19937 random(11);
  std::uniform_int_distribution<int> recNo(1, static_cast<int>(kCards));
  for (int k = 0; k < 64; ++k) {
    table.setRecNo(recNo(random));
    values.push_back(table.FieldByName(field).AsString());
  }
  return values;
}

void Locate(benchmark::State& state, const char* field, const std::vector<std::string>& keys,
            TLocateOptions options) {
  VEziviRavazez& table = WineTable();
  size_t next = 0;
  int64_t found = 0;
  for (auto _ : state) {
    found += table.Locate(field, Variant(keys[next]), options) ? 1 : 0;
    next = (next + 1) % keys.size();
  }
  state.counters["found"] =
      benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_LocateByIndexField(benchmark::State& state) {
  static const std::vector<std::string> keys = SomeValues("VINO");
  Locate(state, "VINO", keys, 0);
}
BENCHMARK(BM_LocateByIndexField)->Unit(benchmark::kMicrosecond);

// A province that no card has: the pass reads the whole visible list.
void BM_LocateOutsideTheIndex(benchmark::State& state) {
  Locate(state, "PROVINCIA", {"Atlantide"}, 0);
}
BENCHMARK(BM_LocateOutsideTheIndex)->Unit(benchmark::kMillisecond);

void BM_LocateOutsideTheIndexIgnoringCase(benchmark::State& state) {
  Locate(state, "PROVINCIA", {"atlantide"}, loCaseInsensitive);
}
BENCHMARK(BM_LocateOutsideTheIndexIgnoringCase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
