// The catalogue's grid over a million generated wine cards, on Qt's offscreen
// platform: painting one screen of rows at the top, the middle and the end of
// the list, a Down step deep in it (the key, the dataset's move and the screen
// painted again), and a search of the find box from its timer to the first
// screen of matches painted, over 100,000 and 1,000,000 cards, regarding
// accents and ignoring them, and a word typed letter by letter and deleted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>

#include "data/data_source.h"
#include "find_edit.h"
#include "grid_model.h"
#include "sort_db_grid.h"
#include "wine_card.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;
using talvesco::TSortDBGrid;

constexpr size_t kCards = 1'000'000;

// The window's grid: its columns, at its size, on the cards in VINO order,
// with the find box of the window on VINO.
struct GridOnCards {
  explicit GridOnCards(size_t cards = kCards)
      : table(talvesco::bench::OpenWineTable(cards, "VINO")) {
    source.setDataSet(table.get());
    find.setDataSource(&source);
    find.setDataField("VINO");
    find.setFindStyle(talvesco::vfsFilter);
    find.setFindMode(talvesco::vfmAnyPos);
    // The search runs at once when the text changes, instead of after the
    // pause it waits for in the window.
    find.findChild<QTimer*>("searchDelay")->setInterval(0);
    grid.setColumns(talvesco::GridColumns(talvesco::WineCard()));
    grid.setDataSource(&source);
    grid.setTitleButtons(true);
    grid.resize(706, 289);
    grid.show();
    QApplication::processEvents();
  }
  // Paints the whole grid, as a screen update does.
  void Paint() {
    grid.render(&image);
  }

  std::unique_ptr<VEziviRavazez> table;
  TDataSource source;
  TSortDBGrid grid;
  talvesco::TRuduvFindEdit find;
  QImage image{706, 289, QImage::Format_ARGB32_Premultiplied};
};

// The grids by their count of cards, made when first needed; they go before
// the application does (main), as widgets must.
std::map<int64_t, std::unique_ptr<GridOnCards>>& Grids() {
  static std::map<int64_t, std::unique_ptr<GridOnCards>> grids;
  return grids;
}

GridOnCards& Grid(size_t cards = kCards) {
  auto& grid = Grids()[static_cast<int64_t>(cards)];
  if (!grid) grid = std::make_unique<GridOnCards>(cards);
  return *grid;
}

// 0: the top, 1: the middle, 2: the end.
void BM_PaintScreen(benchmark::State& state) {
  GridOnCards& on = Grid();
  const int rows = on.grid.model()->rowCount();
  const int row = state.range(0) == 0 ? 0 : state.range(0) == 1 ? rows / 2 : rows - 1;
  on.table->setRecNo(row + 1);
  QApplication::processEvents();
  for (auto _ : state) on.Paint();
}
BENCHMARK(BM_PaintScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_DownStepDeep(benchmark::State& state) {
  GridOnCards& on = Grid();
  const int start = static_cast<int>(state.range(0));
  on.table->setRecNo(start);
  int steps = 0;
  for (auto _ : state) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&on.grid, &down);
    on.Paint();
    if (++steps % 200 == 0) on.table->setRecNo(start);
  }
}
BENCHMARK(BM_DownStepDeep)->Arg(10)->Arg(900'000)->Unit(benchmark::kMillisecond);

// A keystroke's search: the text changed, the dataset filtered through the find
// box's handler and ordered, the grid painted. Two texts in turn, so that each
// search is a new one.
void FindBoxSearch(benchmark::State& state, bool ignoreAccents) {
  GridOnCards* on = &Grid(static_cast<size_t>(state.range(0)));
  on->find.setIgnoreAccents(ignoreAccents);
  const QString texts[] = {"rosso", "rossa"};
  int turn = 0;
  for (auto _ : state) {
    on->find.setText(texts[turn++ % 2]);
    QApplication::processEvents();  // the search timer fires
    on->Paint();
  }
  state.counters["matches"] = on->table->RecordCount();
  on->find.clear();
  QApplication::processEvents();
}

void BM_FindBoxSearch(benchmark::State& state) {
  FindBoxSearch(state, false);
}
BENCHMARK(BM_FindBoxSearch)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same with the window's option on: each card's text is folded first.
void BM_FindBoxSearchIgnoringAccents(benchmark::State& state) {
  FindBoxSearch(state, true);
}
BENCHMARK(BM_FindBoxSearchIgnoringAccents)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// The processor time of the whole process (the sort's second thread
// included), in milliseconds.
double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A word typed letter by letter and deleted again, each keystroke from the
// find box's timer to the first screen of matches painted: "rosso" from an
// empty box, then back to "r". The counters give the first letter, the
// slowest letter after it and the slowest deletion, in milliseconds, as
// means over the iterations, in wall time and in the process's processor
// time (the _cpu_ counters: what the keystroke costs on a machine that others
// keep busy). Arguments: cards, accents ignored (0 or 1).
void BM_FindBoxTyping(benchmark::State& state) {
  GridOnCards* on = &Grid(static_cast<size_t>(state.range(0)));
  on->find.setIgnoreAccents(state.range(1) != 0);
  const QString word = "rosso";
  struct Times {
    double wall = 0;
    double cpu = 0;
    void Max(const Times& other) {
      wall = std::max(wall, other.wall);
      cpu = std::max(cpu, other.cpu);
    }
    void Add(const Times& other) {
      wall += other.wall;
      cpu += other.cpu;
    }
  };
  // The timer waits as long as it likes while the text changes and the
  // events typing makes are handled; the keystroke is timed from its timeout.
  auto* delay = on->find.findChild<QTimer*>("searchDelay");
  constexpr int kUntilFired = 3'600'000;
  delay->setInterval(kUntilFired);
  const auto keystroke = [&](const QString& text) {
    on->find.setText(text);
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuMs();
    delay->start(0);
    QApplication::processEvents();  // the search timer fires
    delay->setInterval(kUntilFired);
    on->Paint();
    return Times{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count(),
                 ProcessCpuMs() - cpu};
  };
  Times first, narrowing, widening;
  for (auto _ : state) {
    first.Add(keystroke(word.left(1)));
    Times slowest;
    for (qsizetype length = 2; length <= word.size(); ++length)
      slowest.Max(keystroke(word.left(length)));
    narrowing.Add(slowest);
    slowest = {};
    for (qsizetype length = word.size() - 1; length >= 1; --length)
      slowest.Max(keystroke(word.left(length)));
    widening.Add(slowest);
    state.PauseTiming();
    on->find.clear();
    delay->start(0);
    QApplication::processEvents();
    delay->setInterval(kUntilFired);
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first.wall / runs;
  state.counters["narrow_max_ms"] = narrowing.wall / runs;
  state.counters["back_max_ms"] = widening.wall / runs;
  state.counters["first_cpu_ms"] = first.cpu / runs;
  state.counters["narrow_max_cpu_ms"] = narrowing.cpu / runs;
  state.counters["back_max_cpu_ms"] = widening.cpu / runs;
  on->find.setIgnoreAccents(false);
  delay->setInterval(0);
}
BENCHMARK(BM_FindBoxTyping)
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Grids().clear();
  return 0;
}
