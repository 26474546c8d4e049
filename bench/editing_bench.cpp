// Editing through the engine's dataset, and saving a table of a million
// generated wine cards through TRuduvTable.SaveToDisk into a file of a
// temporary directory: plain and protected, built in memory first (the fast
// mode) and written piece by piece (savSlowMode).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "locale/locale.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr uint64_t kSeed = talvesco::bench::kBenchSeed;
constexpr size_t kCards = 1'000'000;
constexpr int kEdits = 100'000;
constexpr const char* kPassword = "CORVASINE";

// A directory of its own with the table file of a million cards, made once.
class WineDirectory {
 public:
  WineDirectory()
      : path_(std::filesystem::temp_directory_path() /
              ("ruduv_editing_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    ReplaceFile(File(), talvesco::bench::WineTableStream(kSeed, kCards));
  }
  ~WineDirectory() { std::filesystem::remove_all(path_); }
  std::string File() const { return (path_ / "vini.d").string(); }

 private:
  std::filesystem::path path_;
};

const WineDirectory& Directory() {
  static WineDirectory directory;
  return directory;
}

std::unique_ptr<TRuduvTable> OpenWineTable() {
  SetCurrentLocale(TLocale::Create("it_IT"));
  auto table = std::make_unique<TRuduvTable>("Table1");
  table->setTableName(Directory().File());
  table->Open();
  return table;
}

// Edit, change one text field, post: 100,000 records in a row.
void BM_PostEdits(benchmark::State& state) {
  std::unique_ptr<TRuduvTable> table = OpenWineTable();
  TField& field = table->FieldByName("TENORE_ALC");
  for (auto _ : state) {
    table->First();
    for (int i = 0; i < kEdits; ++i) {
      table->Edit();
      field.setAsString(i % 2 ? "12,5% vol" : "13% vol");
      table->Post();
      table->Next();
    }
    state.PauseTiming();
    table->DiscardChanges();
    state.ResumeTiming();
  }
  state.counters["edits/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kEdits),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostEdits)->Unit(benchmark::kMillisecond);

// Rates are of the wall time: flushing the file to the disk waits.
void BM_SaveToDisk(benchmark::State& state, bool protect, bool slow) {
  std::unique_ptr<TRuduvTable> table = OpenWineTable();
  if (slow) table->setSaveOptions({savSlowMode});
  table->setPassword(protect ? kPassword : "");
  table->Edit();
  table->Post();  // a change to save
  for (auto _ : state) table->SaveToDisk();
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(Directory().File()));
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  // The next benchmark opens the file without a password.
  table->setPassword("");
  table->SaveToDisk();
  Session().ForgetPassword(kPassword);
}
BENCHMARK_CAPTURE(BM_SaveToDisk, plain, false, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveToDisk, protected, true, false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveToDisk, plain_slow, false, true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveToDisk, protected_slow, true, true)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
