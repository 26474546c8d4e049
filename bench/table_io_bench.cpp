// Reading and writing whole tables of generated wine cards, plain and
// protected, and sorting a million of them by one text field.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "dataset/session.h"
#include "store/record_sort.h"
#include "store/table_reader.h"
#include "store/table_writer.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

// The shared benchmark seed, so each stream size is generated the same way on every run.
constexpr uint64_t kSeed = talvesco::bench::kBenchSeed;
constexpr const char* kPassword = "CORVASINE";

// The table streams of `cards` generated cards, made once per size.
const std::vector<uint8_t>& PlainStream(size_t cards) {
  // Streams cached by card count: operator[] adds an empty vector on the first request, which is
  // then filled once.
  static std::map<size_t, std::vector<uint8_t>> streams;
  auto& stream = streams[cards];
  if (stream.empty()) stream = talvesco::bench::WineTableStream(kSeed, cards);
  return stream;
}

// The bytes are taken by value and moved into the stream; the password is set on the store before
// loading, and the resolver tries each candidate with the session's cipher. The error text is
// dropped and only success is returned.
bool Load(std::vector<uint8_t> bytes, TRuduvCursor& store, const std::string& password) {
  TMemoryStream stream(std::move(bytes));
  store.password = password;
  std::string error;
  return LoadTableStream(
      stream, store, Session().Cipher(),
      [](uint8_t(&block)[kCheckBlockSize], std::string& candidate) {
        return TryPassword(Session().Cipher(), block, candidate);
      },
      error);
}

// The protected stream is the plain one loaded and written back with kPassword, so both hold the
// same cards.
const std::vector<uint8_t>& ProtectedStream(size_t cards) {
  static std::map<size_t, std::vector<uint8_t>> streams;
  auto& stream = streams[cards];
  if (stream.empty()) {
    TRuduvCursor store;
    Load(PlainStream(cards), store, "");
    store.password = kPassword;
    TMemoryStream out;
    WriteTableStream(out, store, Session().Cipher());
    stream = out.Bytes();
  }
  return stream;
}

// Reports throughput in bytes, a records/s rate (iterations times cards over the elapsed time) and
// the stream's size in decimal megabytes: 45,000,000 bytes show as MB 45.
void Report(benchmark::State& state, size_t bytes, size_t cards) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * cards),
                                                   benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The floor of the machine: copying the stream's bytes.
void BM_CopyStream(benchmark::State& state) {
  // The card count comes from the benchmark's Arg value.
  const auto cards = static_cast<size_t>(state.range(0));
  const auto& source = PlainStream(cards);
  for (auto _ : state) {
    std::vector<uint8_t> copy = source;
    benchmark::DoNotOptimize(copy.data());
  }
  Report(state, source.size(), cards);
}

void BM_Read(benchmark::State& state, bool protect) {
  const auto cards = static_cast<size_t>(state.range(0));
  const auto& source = protect ? ProtectedStream(cards) : PlainStream(cards);
  for (auto _ : state) {
    // The copy and the fresh store are made with timing paused, so each iteration times only Load.
    state.PauseTiming();
    std::vector<uint8_t> bytes = source;  // the body is deciphered in place
    auto store = std::make_unique<TRuduvCursor>();
    state.ResumeTiming();
    if (!Load(std::move(bytes), *store, protect ? kPassword : ""))
      state.SkipWithError("load failed");
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  Report(state, source.size(), cards);
}

// The plain stream is loaded once; the password set afterwards decides whether each write produces
// a plain or protected stream.
void BM_Write(benchmark::State& state, bool protect) {
  const auto cards = static_cast<size_t>(state.range(0));
  TRuduvCursor store;
  Load(PlainStream(cards), store, "");
  store.password = protect ? kPassword : "";
  size_t written = 0;
  for (auto _ : state) {
    // Sized up front as a table's save sizes it: records x record size x 5.
    TMemoryStream out;
    out.Reserve(static_cast<size_t>(store.RecordCount()) * store.RecordSize() * 5);
    // written keeps the last write's size, which Report uses for the byte rate.
    written = WriteTableStream(out, store, Session().Cipher());
    benchmark::DoNotOptimize(out.Data());
  }
  Report(state, written, cards);
}

// range(0) is the card count and range(1) turns on case-insensitive sorting, as in the Args pairs
// below.
void BM_SortByText(benchmark::State& state) {
  const auto cards = static_cast<size_t>(state.range(0));
  TRuduvCursor store;
  Load(PlainStream(cards), store, "");
  TSortContext context;
  context.fields = store.DescriptorList("VITIGNO");
  context.caseInsensitive = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh unsorted copy of the entries is taken with timing paused, so only SortEntries is
    // measured.
    std::vector<TRecordEntry*> list = store.Entries();
    state.ResumeTiming();
    SortEntries(list, context);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * cards),
                                                   benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CopyStream)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// BENCHMARK_CAPTURE names the variant plain or protected and passes protect; Arg sets the card
// count.
BENCHMARK_CAPTURE(BM_Read, plain, false)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, protected, true)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, plain, false)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, protected, true)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByText)->Args({1'000'000, 0})->Args({1'000'000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
