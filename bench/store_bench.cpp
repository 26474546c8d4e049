// Loading, sorting and saving a generated wine table of many cards, against
// the floor of the machine (copying the stream's bytes). Run with
// --benchmark_repetitions to get medians; compare variants in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "format/byte_stream.h"
#include "format/new_table.h"
#include "format/password_check.h"
#include "format/sapphire.h"
#include "store/record_data.h"
#include "store/record_sort.h"
#include "store/record_store.h"
#include "store/table_reader.h"
#include "store/table_writer.h"

namespace {

using namespace ruduv;

// The count of cards in each generated stream; every benchmark here works on the same million.
constexpr int kCards = 1000000;

// Eleven fields; CardStream indexes its lengths array by field position, so the two lists must
// keep the same order and count.
const std::vector<TFieldDef> kWineCard = {
    {"VINO", DataType::String, 50},        {"TIPOLOGIA", DataType::String, 100},
    {"FLAG", DataType::String, 3},         {"NOZIONI", DataType::Memo, 0},
    {"VITIGNO", DataType::String, 100},    {"PROVINCIA", DataType::String, 100},
    {"ANNI_DI_IN", DataType::String, 100}, {"PROFUMO", DataType::String, 100},
    {"SAPORE", DataType::String, 100},     {"TENORE_ALC", DataType::String, 80},
    {"TEMPERATUR", DataType::String, 80}};

// Italian-looking words of random syllables, so that texts differ early as
// names do, with a common word now and then.
std::string Words(std::mt19937& random, size_t length) {
  static const char* const kSyllables[] = {"ba", "ro",  "lo",  "neb",  "bio", "san", "gio", "ve",
                                           "se", "so",  "a",   "ri",   "mon", "te",  "pul", "cia",
                                           "no", "ver", "men", "tino", "ros", "so",  "vi",  "na"};
  std::string text;
  // Words are added until the text reaches length, then cut to it: for length 5, a first word of
  // rosso ends the loop at exactly five characters, while a word of syllables is cut wherever it
  // passes five.
  while (text.size() < length) {
    if (!text.empty()) text += ' ';
    if (random() % 4 == 0) {
      text += "rosso";
      continue;
    }
    for (int n = 2 + static_cast<int>(random() % 3); n > 0; --n) text += kSyllables[random() % 24];
  }
  text.resize(length);
  return text;
}

// A resolver that offers no password and answers false, passed only where a new or plain stream is
// loaded.
bool Resolve(uint8_t (&)[kCheckBlockSize], std::string&) {
  return false;
}

// The stream of kCards generated cards, made once.
const std::vector<uint8_t>& CardStream(bool isProtected) {
  // One cached stream per variant, indexed by isProtected (0 plain, 1 protected); an empty vector
  // means it is not made yet.
  static std::vector<uint8_t> streams[2];
  std::vector<uint8_t>& bytes = streams[isProtected];
  if (!bytes.empty()) return bytes;
  TRuduvCursor store;
  TSapphire cipher;
  std::string error;
  // The store takes its field layout from loading an empty table built from kWineCard.
  TMemoryStream empty(BuildNewTableStream(kWineCard));
  LoadTableStream(empty, store, cipher, Resolve, error);
  // A fixed seed, so the plain and protected streams hold the same cards from run to run.
  std::mt19937 random(42);
  const size_t lengths[] = {20, 60, 2, 100, 15, 10, 20, 60, 60, 5, 10};
  // One record buffer serves every card; the value a slot points to is released before the next
  // card's value is stored there.
  uint8_t* buffer = store.NewRecordData();
  for (int card = 0; card < kCards; ++card) {
    for (int k = 0; k < store.FieldCount(); ++k) {
      const TRuduvField& field = *store.FieldAt(k);
      const std::string text = Words(random, lengths[k] + random() % 8);
      uint8_t* slot = buffer + field.offset;
      // Short strings are zero-filled and copied up to slotSize - 1 bytes, so the slot ends in a
      // zero even when the text is cut.
      if (field.type == FieldType::SmallStr) {
        std::memset(slot, 0, field.slotSize);
        std::memcpy(slot, text.data(), std::min<size_t>(text.size(), field.slotSize - 1u));
      } else if (field.type == FieldType::String) {
        store.ReleaseValue(LoadText(slot));
        char* copy = store.AllocValue(text.size() + 1);
        std::memcpy(copy, text.c_str(), text.size() + 1);
        StoreText(slot, copy);
      } else {
        store.ReleaseValue(LoadBlob(slot).data);
        auto* copy = reinterpret_cast<uint8_t*>(store.AllocValue(text.size()));
        std::memcpy(copy, text.data(), text.size());
        StoreBlob(slot, BlobValue{copy, static_cast<int32_t>(text.size())});
      }
    }
    std::string reason;
    store.StoreRecord(buffer, nullptr, reason);
  }
  store.DeleteRecordData(buffer);
  // The password is set after all cards are stored, so only the write below differs between the
  // two variants.
  if (isProtected) store.password = "CORVASINE";
  TMemoryStream stream;
  WriteTableStream(stream, store, cipher);
  bytes = std::move(stream.Bytes());
  return bytes;
}

void BM_CopyStream(benchmark::State& state) {
  const auto& bytes = CardStream(false);
  for (auto _ : state) {
    std::vector<uint8_t> copy(bytes);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Load(benchmark::State& state) {
  // Arg 0 loads the plain stream and Arg 1 the protected one.
  const bool isProtected = state.range(0) != 0;
  const auto& bytes = CardStream(isProtected);
  TSapphire cipher;
  // The resolver supplies the benchmark password and returns whether TryPassword accepts it
  // against the check block.
  const PasswordResolver resolve = [&cipher](uint8_t(&block)[kCheckBlockSize],
                                             std::string& password) {
    password = "CORVASINE";
    return TryPassword(cipher, block, password);
  };
  for (auto _ : state) {
    // Building the stream and an empty store is kept outside the timing.
    state.PauseTiming();
    TMemoryStream stream(bytes);  // a protected body is deciphered in place
    auto store = std::make_unique<TRuduvCursor>();
    state.ResumeTiming();
    std::string error;
    if (!LoadTableStream(stream, *store, cipher, resolve, error))
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(store->RecordCount());
    state.PauseTiming();  // freeing the store is not loading
    store.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Sort(benchmark::State& state) {
  TRuduvCursor store;
  TSapphire cipher;
  std::string error;
  TMemoryStream stream(CardStream(false));
  LoadTableStream(stream, store, cipher, Resolve, error);
  SortContext context;
  context.fields = store.DescriptorList("VITIGNO");
  // Arg 1 sorts case-insensitively, Arg 0 does not.
  context.caseInsensitive = state.range(0) != 0;
  for (auto _ : state) {
    // Each iteration sorts a fresh copy of the store's entry list, so every run starts from the
    // same order; the copy is timed.
    std::vector<TRecordEntry*> list = store.Entries();
    SortEntries(list, context);
    benchmark::DoNotOptimize(list.data());
  }
}

void BM_Save(benchmark::State& state) {
  TRuduvCursor store;
  TSapphire cipher;
  std::string error;
  TMemoryStream source(CardStream(false));
  LoadTableStream(source, store, cipher, Resolve, error);
  // Arg 1 saves with the password, Arg 0 with an empty one.
  store.password = state.range(0) != 0 ? "CORVASINE" : "";
  size_t bytes = 0;
  for (auto _ : state) {
    TMemoryStream stream;
    stream.Reserve(source.Size() + 64);
    bytes = WriteTableStream(stream, store, cipher);
    benchmark::DoNotOptimize(stream.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

// Arg 0 and Arg 1 run each of the last three benchmarks in both of its variants.
BENCHMARK(BM_CopyStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
