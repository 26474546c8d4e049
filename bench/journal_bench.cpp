// The journal of unsaved changes over a table of a million generated wine
// cards: a post with its journal entry written and flushed to the disk, the
// same with the flush left out (what the journal itself costs), and a post
// without a journal beside them; then 100,000 journaled changes read and made
// again on the table opened afresh.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dataset/change_journal.h"
#include "dataset/journal_replay.h"
#include "dataset/ruduv_table.h"
#include "format/file_io.h"
#include "format/file_system.h"
#include "locale/locale.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr size_t kCards = 1'000'000;
constexpr int kPosts = 1'000;
constexpr int kReplayed = 100'000;

// A directory of its own with the table file of a million cards, made once.
class WineDirectory {
 public:
  WineDirectory()
      : path_(std::filesystem::temp_directory_path() /
              ("ruduv_journal_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    ReplaceFile(Table(), talvesco::bench::WineTableStream(talvesco::bench::kBenchSeed, kCards));
  }
  ~WineDirectory() { std::filesystem::remove_all(path_); }
  std::string Table() const { return (path_ / "vini.d").string(); }
  std::string Journal() const { return (path_ / ".vini.d.journal").string(); }

 private:
  std::filesystem::path path_;
};

const WineDirectory& Directory() {
  static WineDirectory directory;
  return directory;
}

std::unique_ptr<TRuduvTable> OpenTable() {
  SetCurrentLocale(TLocale::Create("it_IT"));
  auto table = std::make_unique<TRuduvTable>("Table1");
  table->setTableName(Directory().Table());
  table->setIndexFieldNames("VINO");
  table->Open();
  return table;
}

// A disk whose flushes return at once.
class NoFlushes : public TFileSystem {
 public:
  NoFlushes() { SetFileSystem(this); }
  ~NoFlushes() override { SetFileSystem(nullptr); }
  int DataSync(int /*fd*/) override { return 0; }
};

// Edit, change one text field, post, next: `count` cards in a row.
void PostEdits(TRuduvTable& table, int count) {
  TField& field = table.FieldByName("TENORE_ALC");
  for (int i = 0; i < count; ++i) {
    table.Edit();
    field.setAsString(i % 2 ? "12,5% vol" : "13% vol");
    table.Post();
    table.Next();
  }
}

enum class Journal { kNone, kWithoutFlush, kFlushed };

void BM_Post(benchmark::State& state, Journal journaled) {
  std::unique_ptr<TRuduvTable> table = OpenTable();
  std::unique_ptr<NoFlushes> noFlushes;
  if (journaled == Journal::kWithoutFlush) noFlushes = std::make_unique<NoFlushes>();
  std::unique_ptr<TChangeJournal> journal;
  if (journaled != Journal::kNone)
    journal = std::make_unique<TChangeJournal>(*table, Directory().Journal(), Directory().Table());
  table->MoveBy(kCards / 2);
  PostEdits(*table, 1);  // the journal's file made, its first entry written
  for (auto _ : state) PostEdits(*table, kPosts);
  state.counters["post"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kPosts),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (journal != nullptr && journal->Failed()) state.SkipWithError(journal->Failure().c_str());
  journal.reset();
  table->DiscardChanges();
}
// Wall time: the flush waits for the disk.
BENCHMARK_CAPTURE(BM_Post, no_journal, Journal::kNone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Post, journal_without_flush, Journal::kWithoutFlush)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Post, journal_flushed, Journal::kFlushed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 100,000 edits of cards in a row, journaled; then each run opens the table
// afresh (not timed) and reads the journal and makes its changes again.
void BM_Replay(benchmark::State& state) {
  {
    std::unique_ptr<TRuduvTable> table = OpenTable();
    NoFlushes noFlushes;
    TChangeJournal journal(*table, Directory().Journal(), Directory().Table());
    table->First();
    PostEdits(*table, kReplayed);
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TRuduvTable> table = OpenTable();
    state.ResumeTiming();
    const TJournalRecovery recovery =
        ReadChangeJournal(Directory().Journal(), *table, Directory().Table());
    const TReplayOutcome outcome = ReplayJournal(recovery, *table, "VINO");
    if (outcome.applied != kReplayed) state.SkipWithError("changes not made");
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(Directory().Journal());
}
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
