// CSV of a million generated wine cards, as ruduv export writes it and the
// window's "Esporta CSV..." too, and read back as ruduv import and "Importa
// CSV..." read it: the check of every row alone, the whole import (check and
// appends), and the appends alone of the same cards' values, so that what the
// CSV costs beyond the inserts themselves shows.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "csv_import.h"
#include "dataset/ruduv_table.h"
#include "table_csv.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr size_t kCards = 1'000'000;

const std::string& CsvText() {
  static const std::string text = [] {
    std::ostringstream out;
    csv::WriteTableCsv(*talvesco::bench::OpenWineTable(kCards), out);
    return std::move(out).str();
  }();
  return text;
}

// An empty wine table in memory.
std::unique_ptr<TRuduvTable> EmptyTable() {
  auto table = std::make_unique<TRuduvTable>("Table1");
  for (const TFieldDef& def : talvesco::bench::WineFieldDefs())
    table->FieldDefs().Add(def.Name, def.Type, def.Size);
  table->Open();
  return table;
}

void Rates(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(CsvText().size()));
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kCards),
                                                benchmark::Counter::kIsRate);
}

void BM_ExportCsv(benchmark::State& state) {
  const auto dataset = talvesco::bench::OpenWineTable(kCards);
  for (auto _ : state) {
    std::ostringstream out;
    csv::WriteTableCsv(*dataset, out);
    benchmark::DoNotOptimize(out.tellp());
  }
  Rates(state);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

// Reading the text through and checking every value against its field.
void BM_CheckCsv(benchmark::State& state) {
  const auto table = EmptyTable();
  for (auto _ : state) {
    csv::TCsvImport import(CsvText());
    import.Check(*table);
  }
  Rates(state);
}
BENCHMARK(BM_CheckCsv)->Unit(benchmark::kMillisecond);

void BM_ImportCsv(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto table = EmptyTable();
    state.ResumeTiming();
    csv::TCsvImport import(CsvText());
    import.Check(*table);
    import.Append();
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  Rates(state);
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

// The same cards appended from their values in memory, in the engine's code
// page: the inserts themselves.
void BM_AppendCards(benchmark::State& state) {
  std::vector<talvesco::bench::WineCard> cards;
  talvesco::bench::WineCardGenerator generator(talvesco::bench::kBenchSeed);
  for (size_t i = 0; i < kCards; ++i) cards.push_back(generator.Next());
  for (auto _ : state) {
    state.PauseTiming();
    auto table = EmptyTable();
    std::vector<TField*> fields(table->Fields().begin(), table->Fields().end());
    state.ResumeTiming();
    table->DisableControls();
    for (const talvesco::bench::WineCard& card : cards) {
      table->Append();
      for (size_t f = 0; f < fields.size(); ++f) {
        if (card.values[f].empty())
          fields[f]->Clear();
        else
          fields[f]->setAsString(card.values[f]);
      }
      table->Post();
    }
    table->EnableControls();
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  Rates(state);
}
BENCHMARK(BM_AppendCards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
