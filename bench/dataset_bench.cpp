// The engine's dataset over a million generated wine cards: walking the whole
// visible list with Next, jumping by record number, paging through a data
// link of many rows at the top and deep in the list, rebuilding the visible
// list in index order, a find-box keystroke in index order, the find box's
// packed column made and scanned, and filtering it by an expression or by a
// handler.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/data_link.h"
#include "data/data_source.h"
#include "data/find_filter.h"
#include "dataset/ezivi_ravazez.h"
#include "dataset/find_column.h"
#include "locale/locale.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr size_t kCards = 1'000'000;

// One open dataset of a million cards, made once.
VEziviRavazez& WineTable() {
  static std::unique_ptr<VEziviRavazez> table = talvesco::bench::OpenWineTable(kCards);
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
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kCards),
                                                   benchmark::Counter::kIsRate);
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

// Steps of the current record as a grid makes them: a data link of 30 rows,
// the active record deep in the list or near its top, a page down and a page
// up in turn. Each turn fetches past the other end of the window, where the
// cursor must first be put on that row's record: the step must cost the same
// at any depth.
void BM_PageThroughThirtyRowLink(benchmark::State& state) {
  VEziviRavazez& table = WineTable();
  table.setIndexFieldNames("");
  TDataSource source;
  source.setDataSet(&table);
  TDataLink link;
  link.setBufferCount(30);
  link.setDataSource(&source);
  table.setRecNo(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    table.MoveBy(30);
    table.MoveBy(-30);
  }
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(2 * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PageThroughThirtyRowLink)->Arg(10)->Arg(900'000)->Unit(benchmark::kMicrosecond);

// Each rebuild starts from store order and sorts by the order's text field.
void BM_RebuildInIndexOrder(benchmark::State& state, const char* field) {
  VEziviRavazez& table = WineTable();
  table.setIndexFieldNames(field);
  for (auto _ : state) table.RebuildVisibleList(true);
  table.setIndexFieldNames("");
}
BENCHMARK_CAPTURE(BM_RebuildInIndexOrder, VINO, "VINO")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RebuildInIndexOrder, VITIGNO, "VITIGNO")->Unit(benchmark::kMillisecond);

// A keystroke in the find box over the cards in VINO order, as the window
// shows them: the filter pass through the find box's handler, then the
// matches ordered. "rosso" keeps a tenth of the cards, "a" nearly all.
void BM_KeystrokeInIndexOrder(benchmark::State& state, const char* text) {
  VEziviRavazez& table = WineTable();
  table.setIndexFieldNames("VINO");
  const TField& vino = table.FieldByName("VINO");
  TFindFilter find(text, true, true);
  table.OnFilterRecord = [&](TDataSet&, bool& accept) { accept = find.Matches(vino); };
  table.setFiltered(true);
  for (auto _ : state) table.RebuildVisibleList(true);
  state.counters["passed"] = table.RecordCount();
  table.setFiltered(false);
  table.OnFilterRecord = nullptr;
  table.setIndexFieldNames("");
}
BENCHMARK_CAPTURE(BM_KeystrokeInIndexOrder, rosso, "rosso")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeInIndexOrder, a, "a")->Unit(benchmark::kMillisecond);

// The find box's field packed and folded, as the first search after a change
// of the records packs it: VINO of every card, ignoring case, regarding
// accents (0) or ignoring them (1).
void BM_FindColumnPack(benchmark::State& state) {
  VEziviRavazez& table = WineTable();
  const auto dataSize = static_cast<size_t>(table.FieldByName("VINO").DataSize());
  const TRuduvField& vino = *table.Store()->DescriptorByName("VINO");
  for (auto _ : state) {
    TFindColumn column;
    column.Prepare(*table.Store(), vino, dataSize, true, state.range(0) != 0);
    benchmark::DoNotOptimize(column.LiveCount());
  }
}
BENCHMARK(BM_FindColumnPack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A keystroke's scan of the packed column, without the list or its order:
// "r" is in nearly every card, "rosso" in a tenth.
void BM_FindColumnScan(benchmark::State& state, const char* text) {
  VEziviRavazez& table = WineTable();
  TFindColumn column;
  column.Prepare(*table.Store(), *table.Store()->DescriptorByName("VINO"),
                 static_cast<size_t>(table.FieldByName("VINO").DataSize()), true, false);
  std::vector<uint32_t> found;
  for (auto _ : state) column.FindAll(text, true, found);
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK_CAPTURE(BM_FindColumnScan, r, "r")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindColumnScan, rosso, "rosso")->Unit(benchmark::kMillisecond);

// The next keystroke's scan, among the cards the previous one found: "ro"
// among the nine in ten that hold "r" (the whole column is scanned), "ros"
// among the quarter that hold "ro" (text by text).
void BM_FindColumnNarrow(benchmark::State& state, const char* previous, const char* text) {
  VEziviRavazez& table = WineTable();
  TFindColumn column;
  column.Prepare(*table.Store(), *table.Store()->DescriptorByName("VINO"),
                 static_cast<size_t>(table.FieldByName("VINO").DataSize()), true, false);
  std::vector<uint32_t> among, found;
  column.FindAll(previous, true, among);
  for (auto _ : state) column.FindAmong(text, true, among, found);
  state.counters["among"] = static_cast<double>(among.size());
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK_CAPTURE(BM_FindColumnNarrow, r_ro, "r", "ro")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindColumnNarrow, ro_ros, "ro", "ros")->Unit(benchmark::kMillisecond);

// Without an order the rebuild only collects the visible entries.
void BM_RebuildInStoreOrder(benchmark::State& state) {
  VEziviRavazez& table = WineTable();
  table.setIndexFieldNames("");
  for (auto _ : state) table.RebuildVisibleList(true);
}
BENCHMARK(BM_RebuildInStoreOrder)->Unit(benchmark::kMillisecond);

// Switching filtering on, as the find box does at every pause in typing: the
// visible list is rebuilt through the filter and the first record becomes
// current.
void RunFiltered(benchmark::State& state, VEziviRavazez& table,
                 const std::function<void()>& prepare = {}) {
  table.setIndexFieldNames("");
  for (auto _ : state) {
    if (prepare) prepare();
    table.setFiltered(true);
  }
  state.counters["passed"] = table.RecordCount();
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kCards),
                                                   benchmark::Counter::kIsRate);
  table.setFiltered(false);
  table.setFilter("");
  table.OnFilterRecord = nullptr;
}

void BM_FilterExpression(benchmark::State& state, const char* filter) {
  VEziviRavazez& table = WineTable();
  table.setFilter(filter);
  RunFiltered(state, table);
}
BENCHMARK_CAPTURE(BM_FilterExpression, vino_like_rosso, "VINO LIKE '*rosso*'")
    ->Unit(benchmark::kMillisecond);

// The find box's handler: the field's text in a reused buffer, searched for
// the typed text ignoring case with the needle upper-cased once.
void BM_FilterHandler(benchmark::State& state) {
  VEziviRavazez& table = WineTable();
  const TField& vino = table.FieldByName("VINO");
  std::unique_ptr<TFindFilter> find;
  table.OnFilterRecord = [&](TDataSet&, bool& accept) { accept = find->Matches(vino); };
  RunFiltered(state, table, [&] { find = std::make_unique<TFindFilter>("rosso", true, true); });
}
BENCHMARK(BM_FilterHandler)->Unit(benchmark::kMillisecond);

// The same handler written plainly: the field looked up by name, its text
// and the needle upper-cased into new strings for every record.
void BM_FilterHandlerPlain(benchmark::State& state) {
  VEziviRavazez& table = WineTable();
  table.OnFilterRecord = [](TDataSet& dataSet, bool& accept) {
    const TLocale& locale = CurrentLocale();
    accept =
        locale.UpperText(dataSet.FieldByName("VINO").AsString()).find(locale.UpperText("rosso")) !=
        std::string::npos;
  };
  RunFiltered(state, table);
}
BENCHMARK(BM_FilterHandlerPlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
