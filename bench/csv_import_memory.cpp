// csv_import_memory [COUNT] [--journal]: the peak memory of importing COUNT
// generated wine cards (1,000,000 when not given) from CSV into an empty
// protected wine table and saving it, as "Importa CSV..." and "Salva sul
// disco" do in the window (in its order, by VINO), against the size of the
// table file saved. With
// --journal every appended card is journaled, as the window journals its
// unsaved changes, written to the disk as each percent is appended.
//
// The CSV and the empty table are written into a scratch folder first; then
// the program runs itself again on them (exec), so that the peak resident set
// it reports (VmHWM) is that of the import alone: the check, the appends and
// the save, each told when it ends.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "csv_import.h"
#include "dataset/change_journal.h"
#include "dataset/ruduv_table.h"
#include "table_csv.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;

constexpr const char* kPassword = "CORVASINE";

// A line of /proc/self/status, in KiB.
long StatusKiB(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(name + ":")) return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
  return -1;
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Writes the cards as CSV, as "Esporta CSV..." would, and an empty protected
// wine table beside it.
void Prepare(const std::string& folder, size_t count) {
  const std::unique_ptr<VEziviRavazez> cards = talvesco::bench::OpenWineTable(count);
  csv::ExportTableCsv(*cards, folder + "/vini.csv");
  TFieldDefs definitions;
  for (const TFieldDef& def : talvesco::bench::WineFieldDefs())
    definitions.Add(def.Name, def.Type, def.Size);
  TRuduvTable::WriteNewTableFile(folder + "/vini.d", definitions, kPassword);
}

int Import(const std::string& folder, bool journal) {
  const auto start = std::chrono::steady_clock::now();
  const auto phase = [&](const char* name) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-12s VmHWM %7ld KiB  VmRSS %7ld KiB (anonymous %7ld, files %5ld)  %6.2f s\n",
                name, StatusKiB("VmHWM"), StatusKiB("VmRSS"), StatusKiB("RssAnon"),
                StatusKiB("RssFile"), wall);
    std::fflush(stdout);
  };
  const std::string tablePath = folder + "/vini.d";
  TRuduvTable table;
  table.setTableName(tablePath);
  table.setPassword(kPassword);
  table.setWriteLock(true);
  table.setIndexFieldNames("VINO");  // the window's order, which the save's rebuild sorts
  table.Open();
  std::unique_ptr<TChangeJournal> changes;
  if (journal)
    changes = std::make_unique<TChangeJournal>(table, JournalPathOf(tablePath), tablePath);
  phase("table open");
  csv::TCsvFile file(folder + "/vini.csv");
  csv::TCsvImport import(file);
  import.Check(table);
  phase("checked");
  // As the window does: the journal goes to the disk as each percent of the
  // cards is appended, not after each card.
  if (changes) changes->BeginBatch();
  import.Append([&changes](int) {
    if (!changes) return;
    changes->EndBatch();
    changes->BeginBatch();
  });
  if (changes) changes->EndBatch();
  phase("appended");
  table.SaveToDisk();
  phase("written");
  table.MarkSaved();
  phase("saved");

  struct stat saved {};
  ::stat(tablePath.c_str(), &saved);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto fileKiB = static_cast<double>(saved.st_size) / 1024;
  const long peak = StatusKiB("VmHWM");
  std::printf("cards %d, CSV %lld bytes, table file %lld bytes (%.0f KiB)\n",
              import.RowCount(), static_cast<long long>(file.Size()),
              static_cast<long long>(saved.st_size), fileKiB);
  std::printf("peak / file %.2f, peak %.0f bytes a card; cpu %.2f s user, %.2f s system\n",
              static_cast<double>(peak) / fileKiB,
              static_cast<double>(peak) * 1024 / import.RowCount(), Seconds(usage.ru_utime),
              Seconds(usage.ru_stime));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--import")
      return Import(argv[2], std::string(argv[3]) == "journal");
    size_t count = 1'000'000;
    bool journal = false;
    for (int i = 1; i < argc; ++i) {
      if (std::string(argv[i]) == "--journal")
        journal = true;
      else
        count = static_cast<size_t>(std::strtoull(argv[i], nullptr, 10));
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("csv_import_memory." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Prepare(folder.string(), count);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string where = folder.string();
    const pid_t child = fork();
    if (child == 0) {
      execl(self.c_str(), self.c_str(), "--import", where.c_str(), journal ? "journal" : "plain",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 1;
    if (child > 0) waitpid(child, &status, 0);
    std::filesystem::remove_all(folder);
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
