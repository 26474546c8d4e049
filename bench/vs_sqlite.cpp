// ruduv-vs-sqlite: the engine and SQLite side by side on the same seeded wine
// cards. For each count of cards it writes a table file (plain and protected)
// and a SQLite database (one table of the eleven text columns, and a copy with
// an index on VINO), then times each operation on both, alternating which
// goes first from run to run, and prints the medians: a table, then one
// "RATIO op=... n=... ruduv_ms=... sqlite_ms=... speedup=..." line per
// operation. For the protected table the second engine is the bare cipher
// over the same number of bytes. Whole processes (a process holding the cards,
// and `ruduv check` when the tool is given) are timed too, with their peak
// resident memory.
//
//   ruduv-vs-sqlite [--n COUNT]... [--runs R] [--dir DIR] [--ruduv PATH] [--ops OP,...]
//   ruduv-vs-sqlite --hold FILE [PASSWORD]   (opens the table and exits: the process timed)
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/find_filter.h"
#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "format/sapphire.h"
#include "locale/locale.h"
#include "store/table_reader.h"
#include "store/table_writer.h"
#include "wine_cards.h"

namespace {

using namespace ruduv;
using talvesco::bench::WineCard;
using talvesco::bench::WineCardGenerator;
using talvesco::bench::WineFieldDefs;

constexpr const char* kPassword = "CORVASINE";

double NowMs() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "ruduv-vs-sqlite: %s\n", what.c_str());
  std::exit(1);
}

// --- SQLite ------------------------------------------------------------------------

class Database {
 public:
  explicit Database(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) Fail("cannot open " + path);
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  sqlite3* get() const { return db_; }
  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
      Fail(sql + ": " + (message != nullptr ? message : "?"));
  }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(const Database& db, const std::string& sql) {
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
      Fail(sql + ": " + sqlite3_errmsg(db.get()));
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return statement_; }
  void BindText(int index, const std::string& text) {
    if (text.empty())
      sqlite3_bind_null(statement_, index);
    else
      sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_STATIC);
  }
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail(sqlite3_errmsg(sqlite3_db_handle(statement_)));
    return false;
  }
  // Steps every row, keeping the first column's integers.
  std::vector<int64_t> Rowids() {
    std::vector<int64_t> rows;
    while (Step()) rows.push_back(sqlite3_column_int64(statement_, 0));
    sqlite3_reset(statement_);
    return rows;
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

std::string ColumnList() {
  std::string columns;
  for (const TFieldDef& def : WineFieldDefs())
    columns += (columns.empty() ? "" : ", ") + def.Name + " TEXT";
  return columns;
}

// A new database at `path` holding every card in one table, inserted in one
// transaction: the work of SQLite's save.
void InsertCards(const std::string& path, const std::vector<WineCard>& cards) {
  std::filesystem::remove(path);
  Database db(path);
  db.Exec("CREATE TABLE vini (" + ColumnList() + ")");
  db.Exec("BEGIN");
  {
    std::string sql = "INSERT INTO vini VALUES (?";
    for (size_t k = 1; k < WineFieldDefs().size(); ++k) sql += ", ?";
    Statement insert(db, sql + ")");
    for (const WineCard& card : cards) {
      for (size_t k = 0; k < WineFieldDefs().size(); ++k)
        insert.BindText(static_cast<int>(k) + 1, card.values[k]);
      insert.Step();
      sqlite3_reset(insert.get());
    }
  }
  db.Exec("COMMIT");
}

// --- Ruduv -------------------------------------------------------------------------

std::unique_ptr<TRuduvTable> OpenTable(const std::string& path, const std::string& password = {}) {
  auto table = std::make_unique<TRuduvTable>("Table1");
  table->setTableName(path);
  table->setPassword(password);
  table->Open();
  return table;
}

// The protected copy of a plain table file.
void WriteProtectedCopy(const std::string& plain, const std::string& path) {
  TMemoryStream in(ReadWholeFile(plain));
  TRuduvCursor store;
  std::string error;
  if (!LoadTableStream(in, store, Session().Cipher(), {}, error)) Fail(error);
  store.password = kPassword;
  TMemoryStream out;
  WriteTableStream(out, store, Session().Cipher());
  ReplaceFile(path, out.Bytes());
}

// The find box's keystroke: the records whose `field` contains `text` in any
// case, rebuilt in the dataset's index order. The box describes its test to
// the dataset as it installs its handler.
size_t FindBoxKeystroke(VEziviRavazez& table, const char* field, const char* text) {
  const TFindTest test{field, text, true, true, false};
  TFindFilter find(test);
  const TField& searched = table.FieldByName(field);
  table.OnFilterRecord = [&](TDataSet&, bool& accept) { accept = find.Matches(searched); };
  table.HintFilterStep(std::string(field) + ":" + text, "", &test);
  table.setFiltered(true);
  const size_t count = table.VisibleList().size();
  return count;
}

// A word typed in the find box letter by letter, each letter announced as the
// box announces it: the prefixes of `word` from `from` letters to `to` (one
// keystroke each, either way), in VINO's records, ignoring case. Gives the
// count of the last list.
size_t TypeInFindBox(VEziviRavazez& table, const std::string& word, size_t from, size_t to) {
  const TField& searched = table.FieldByName("VINO");
  const auto key = [](const std::string& text) { return "VINO:" + text; };
  std::string last = word.substr(0, from);
  size_t count = 0;
  const int step = to >= from ? 1 : -1;
  for (size_t length = from + step; ; length += step) {
    const std::string text = word.substr(0, length);
    const TFindTest test{"VINO", text, true, true, false};
    TFindFilter find(test);
    table.OnFilterRecord = [&](TDataSet&, bool& accept) { accept = find.Matches(searched); };
    const bool narrows = !last.empty() && text.starts_with(last) && text.size() > last.size();
    table.HintFilterStep(key(text), narrows ? key(last) : "", &test);
    table.setFiltered(true);
    count = table.VisibleList().size();
    last = text;
    if (length == to) break;
  }
  table.OnFilterRecord = nullptr;
  return count;
}

// --- Timing --------------------------------------------------------------------------

struct Result {
  std::string op;
  size_t n;
  double ruduvMs;
  double otherMs;
  std::string other;  // "SQLite" or "cipher"
  bool measured = true;
};

// The operations asked for (--ops); all when empty.
std::vector<std::string> wantedOps;

bool Wanted(const std::string& op) {
  return wantedOps.empty() ||
         std::find(wantedOps.begin(), wantedOps.end(), op) != wantedOps.end();
}

// One sample of an engine: the milliseconds of the work, whatever it prepares
// or cleans up outside the measured part.
using Sample = std::function<double()>;

Result Compare(const std::string& op, size_t n, int runs, const Sample& ruduv, const Sample& other,
               const char* otherName = "SQLite") {
  if (!Wanted(op)) return {op, n, 0, 0, otherName, false};
  std::vector<double> ruduvTimes, otherTimes;
  for (int run = 0; run < runs; ++run) {
    if (run % 2 == 0) {
      ruduvTimes.push_back(ruduv());
      otherTimes.push_back(other());
    } else {
      otherTimes.push_back(other());
      ruduvTimes.push_back(ruduv());
    }
  }
  Result result{op, n, Median(ruduvTimes), Median(otherTimes), otherName};
  std::fprintf(stderr, "  %-22s ruduv %10.3f ms   %-6s %10.3f ms\n", op.c_str(), result.ruduvMs,
               otherName, result.otherMs);
  return result;
}

// Times `work` `repeat` times in a row: the milliseconds of one.
double Timed(const std::function<void()>& work, int repeat = 1) {
  const double start = NowMs();
  for (int i = 0; i < repeat; ++i) work();
  return (NowMs() - start) / repeat;
}

void Check(bool condition, const std::string& what) {
  if (!condition) Fail("results differ: " + what);
}

// A whole process: wall time and peak resident memory.
struct ProcessRun {
  double ms;
  double peakMb;
};

// Whole processes are started by a small process forked before this one
// grew: a child counts the memory of the process it was forked from in its
// peak, so children of this one would all show its size.
class Spawner {
 public:
  Spawner() {
    int requests[2], answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) Fail("pipe");
    pid_ = fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
      close(requests[1]);
      close(answers[0]);
      Serve(requests[0], answers[1]);
      _exit(0);
    }
    close(requests[0]);
    close(answers[1]);
    requests_ = requests[1];
    answers_ = answers[0];
  }
  ~Spawner() {
    close(requests_);
    close(answers_);
    waitpid(pid_, nullptr, 0);
  }

  ProcessRun Run(const std::vector<std::string>& argv) {
    std::string request;
    for (const std::string& arg : argv) request += arg + '\0';
    const auto length = static_cast<uint32_t>(request.size());
    if (write(requests_, &length, sizeof length) != sizeof length ||
        write(requests_, request.data(), length) != static_cast<ssize_t>(length))
      Fail("spawner");
    ProcessRun run{};
    if (read(answers_, &run, sizeof run) != sizeof run || run.ms < 0) Fail("failed: " + argv[0]);
    return run;
  }

 private:
  // Runs each command asked for with its output thrown away, and answers with
  // its wall time and peak memory (a negative time when it failed).
  static void Serve(int requests, int answers) {
    uint32_t length = 0;
    while (read(requests, &length, sizeof length) == sizeof length) {
      std::string request(length, '\0');
      if (read(requests, request.data(), length) != static_cast<ssize_t>(length)) return;
      std::vector<char*> args;
      for (size_t at = 0; at < request.size(); at = request.find('\0', at) + 1)
        args.push_back(request.data() + at);
      args.push_back(nullptr);
      const double start = NowMs();
      const pid_t child = fork();
      if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(args[0], args.data());
        _exit(127);
      }
      int status = 0;
      struct rusage usage {};
      ProcessRun run{-1, 0};
      if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
          WEXITSTATUS(status) == 0)
        run = {NowMs() - start, static_cast<double>(usage.ru_maxrss) / 1024.0};
      if (write(answers, &run, sizeof run) != sizeof run) return;
    }
  }

  pid_t pid_ = -1;
  int requests_ = -1;
  int answers_ = -1;
};

Spawner& Processes() {
  static Spawner spawner;
  return spawner;
}

struct ProcessResult {
  std::string what;
  size_t n;
  double ms;
  double peakMb;
  double fileMb;
};

ProcessResult TimeProcess(const std::string& what, size_t n, int runs,
                          const std::vector<std::string>& argv, const std::string& file) {
  std::vector<double> times, peaks;
  for (int run = 0; run < runs; ++run) {
    const ProcessRun one = Processes().Run(argv);
    times.push_back(one.ms);
    peaks.push_back(one.peakMb);
  }
  const double fileMb = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
  return {what, n, Median(times), Median(peaks), fileMb};
}

// --- The comparison for one count of cards ---------------------------------------------------

struct Options {
  std::vector<size_t> counts;
  int runs = 5;
  std::string dir;
  std::string ruduvTool;
  std::string self;
};

void CompareAt(size_t n, const Options& options, std::vector<Result>& results,
               std::vector<ProcessResult>& processes) {
  const int runs = options.runs;
  const std::filesystem::path dir = std::filesystem::path(options.dir) / ("n" + std::to_string(n));
  std::filesystem::create_directories(dir);
  const std::string plain = dir / "vini.d";
  const std::string protectedFile = dir / "vini_protetti.d";
  const std::string sqlitePlain = dir / "vini.db";
  const std::string sqliteIndexed = dir / "vini_indice.db";
  const std::string sqliteSaved = dir / "vini_salvati.db";

  std::fprintf(stderr, "%zu cards: writing the files\n", n);
  std::vector<WineCard> cards;
  cards.reserve(n);
  WineCardGenerator generator(talvesco::bench::kBenchSeed);
  for (size_t k = 0; k < n; ++k) cards.push_back(generator.Next());
  ReplaceFile(plain, talvesco::bench::WineTableStream(talvesco::bench::kBenchSeed, n));
  WriteProtectedCopy(plain, protectedFile);
  InsertCards(sqlitePlain, cards);
  CopyFileReplacing(sqlitePlain, sqliteIndexed);
  Database(sqliteIndexed).Exec("CREATE INDEX vini_vino ON vini (VINO)");

  Database plainDb(sqlitePlain);
  Database indexedDb(sqliteIndexed);
  const auto query = [](Database& db, const std::string& sql) {
    Statement statement(db, sql);
    return statement.Rowids();
  };

  // load: the whole table into memory.
  results.push_back(Compare(
      "load", n, runs,
      [&] {
        std::unique_ptr<TRuduvTable> table;
        const double ms = Timed([&] { table = OpenTable(plain); });
        Check(table->RecordCount() == static_cast<int>(n), "load");
        return ms;
      },
      [&] {
        std::vector<std::string> values;
        return Timed([&] {
          Database db(sqlitePlain);
          Statement select(db, "SELECT * FROM vini");
          values.reserve(n * WineFieldDefs().size());
          while (select.Step()) {
            for (int k = 0; k < static_cast<int>(WineFieldDefs().size()); ++k) {
              const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), k));
              values.emplace_back(text != nullptr ? text : "",
                                  static_cast<size_t>(sqlite3_column_bytes(select.get(), k)));
            }
          }
        });
      }));

  // load_protected, against deciphering as many bytes with the cipher alone.
  std::vector<uint8_t> cipherBytes = ReadWholeFile(protectedFile);
  const auto cipherRun = [&cipherBytes](bool encipher) {
    return Timed([&] {
      TSapphire cipher;
      cipher.SetKey("{8C3A6B1E-5D2F-4A7B-9E10-3F4D5C6B7A89}");
      if (encipher)
        cipher.Encipher(cipherBytes.data(), cipherBytes.size());
      else
        cipher.Decipher(cipherBytes.data(), cipherBytes.size());
    });
  };
  results.push_back(Compare(
      "load_protected", n, runs,
      [&] {
        std::unique_ptr<TRuduvTable> table;
        const double ms = Timed([&] { table = OpenTable(protectedFile, kPassword); });
        Check(table->RecordCount() == static_cast<int>(n), "load_protected");
        return ms;
      },
      [&] { return cipherRun(false); }, "cipher"));

  // The catalogue as the window shows it: every card in VINO order.
  std::unique_ptr<TRuduvTable> table = OpenTable(plain);
  table->setIndexFieldNames("VINO");

  const auto keystroke = [&](const char* op, const char* field, const char* text, Database& db) {
    const std::string sql = std::string("SELECT rowid FROM vini WHERE ") + field + " LIKE '%" +
                            text + "%' ORDER BY VINO";
    size_t ruduvCount = 0, sqliteCount = 0;
    results.push_back(Compare(
        op, n, runs,
        [&] {
          table->setFiltered(false);
          return Timed([&] { ruduvCount = FindBoxKeystroke(*table, field, text); });
        },
        [&] { return Timed([&] { sqliteCount = query(db, sql).size(); }); }));
    Check(ruduvCount == sqliteCount || !Wanted(op), op);
    table->setFiltered(false);
    table->OnFilterRecord = nullptr;
  };
  keystroke("filter", "VINO", "rosso", plainDb);

  {
    const std::string sql = "SELECT rowid FROM vini WHERE VINO LIKE '%rosso%' ORDER BY VINO";
    table->setFilter("VINO LIKE '*rosso*'");
    table->setFilterOptions({foCaseInsensitive});
    size_t ruduvCount = 0, sqliteCount = 0;
    results.push_back(Compare(
        "filter_expr", n, runs,
        [&] {
          table->setFiltered(false);
          return Timed([&] {
            table->setFiltered(true);
            ruduvCount = table->VisibleList().size();
          });
        },
        [&] { return Timed([&] { sqliteCount = query(plainDb, sql).size(); }); }));
    Check(ruduvCount == sqliteCount || !Wanted("filter_expr"), "filter_expr");
    table->setFiltered(false);
    table->setFilter("");
  }

  keystroke("keystroke_rosso", "VINO", "rosso", indexedDb);
  keystroke("keystroke_a", "VINO", "a", indexedDb);
  keystroke("keystroke_an_vitigno", "VITIGNO", "an", indexedDb);

  // Typing "rosso" letter by letter from an empty find box, then deleting
  // back to "r"; SQLite runs the same queries with its index on VINO.
  const auto likeVino = [](const std::string& text) {
    return "SELECT rowid FROM vini WHERE VINO LIKE '%" + text + "%' ORDER BY VINO";
  };
  const std::string word = "rosso";
  const auto typing = [&](const char* op, size_t from, size_t to) {
    size_t ruduvCount = 0, sqliteCount = 0;
    results.push_back(Compare(
        op, n, runs,
        [&] {
          table->setFiltered(false);
          if (from > 0) TypeInFindBox(*table, word, 0, from);
          return Timed([&] { ruduvCount = TypeInFindBox(*table, word, from, to); });
        },
        [&] {
          return Timed([&] {
            const int step = to >= from ? 1 : -1;
            for (size_t length = from + step;; length += step) {
              sqliteCount = query(indexedDb, likeVino(word.substr(0, length))).size();
              if (length == to) break;
            }
          });
        }));
    Check(ruduvCount == sqliteCount || !Wanted(op), op);
    table->setFiltered(false);
  };
  typing("typing_rosso", 0, word.size());
  typing("typing_back", word.size(), 1);

  // sort: a title click on VITIGNO, from store order.
  results.push_back(Compare(
      "sort", n, runs,
      [&] {
        table->setIndexFieldNames("");
        return Timed([&] { table->setIndexFieldNames("VITIGNO"); });
      },
      [&] {
        return Timed([&] {
          Check(query(plainDb, "SELECT rowid FROM vini ORDER BY VITIGNO").size() == n, "sort");
        });
      }));

  // locate: the VINO whose first card comes last, so that a search in store
  // order reads as many records as it can before it stops at the first match.
  std::string key;
  {
    Statement latest(plainDb,
                     "SELECT VINO, min(rowid) AS first FROM vini GROUP BY VINO "
                     "ORDER BY first DESC LIMIT 1");
    if (!latest.Step()) Fail("no VINO to locate");
    key = reinterpret_cast<const char*>(sqlite3_column_text(latest.get(), 0));
  }
  std::string lowerKey = key;
  for (char& c : lowerKey) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto locateBy = [&](const char* op, const std::string& indexOrder, const std::string& value,
                            TLocateOptions locateOptions, Database& db, const std::string& sql,
                            int repeat) {
    table->setIndexFieldNames(indexOrder);
    Statement statement(db, sql);
    results.push_back(Compare(
        op, n, runs,
        [&] {
          return Timed(
              [&] { Check(table->Locate("VINO", Variant(value), locateOptions), op); }, repeat);
        },
        [&] {
          return Timed(
              [&] {
                statement.BindText(1, value);
                Check(!statement.Rowids().empty(), op);
              },
              repeat);
        }));
  };
  locateBy("locate", "", key, 0, plainDb, "SELECT rowid FROM vini WHERE VINO = ? LIMIT 1", 5);
  locateBy("locate_index", "VINO", key, 0, indexedDb,
           "SELECT rowid FROM vini WHERE VINO = ? LIMIT 1", 2000);
  locateBy("locate_ci", "", lowerKey, loCaseInsensitive, plainDb,
           "SELECT rowid FROM vini WHERE VINO = ? COLLATE NOCASE LIMIT 1", 5);
  table.reset();

  // save: the whole table written, with one change to save.
  const auto saveRun = [](TRuduvTable& saved) {
    return Timed([&] { saved.SaveToDisk(); });
  };
  {
    std::unique_ptr<TRuduvTable> saved = OpenTable(plain);
    saved->Edit();
    saved->Post();
    results.push_back(Compare(
        "save", n, runs, [&] { return saveRun(*saved); },
        [&] { return Timed([&] { InsertCards(sqliteSaved, cards); }); }));
  }
  std::filesystem::remove(sqliteSaved);
  {
    std::unique_ptr<TRuduvTable> saved = OpenTable(protectedFile, kPassword);
    saved->Edit();
    saved->Post();
    results.push_back(Compare(
        "save_protected", n, runs, [&] { return saveRun(*saved); },
        [&] { return cipherRun(true); }, "cipher"));
    Session().ForgetPassword(kPassword);
  }

  // Whole processes: one that opens the table and holds every card, and the
  // command-line check of the file.
  if (!Wanted("processes")) return;
  std::fprintf(stderr, "  whole processes\n");
  processes.push_back(TimeProcess("hold", n, runs, {options.self, "--hold", plain}, plain));
  processes.push_back(TimeProcess("hold_protected", n, runs,
                                  {options.self, "--hold", protectedFile, kPassword},
                                  protectedFile));
  if (!options.ruduvTool.empty())
    processes.push_back(
        TimeProcess("ruduv_check", n, runs, {options.ruduvTool, "check", plain}, plain));
}

void Print(const std::vector<Result>& results, const std::vector<ProcessResult>& processes) {
  std::printf("%-22s %10s %12s %14s %10s\n", "operation", "cards", "Ruduv ms", "SQLite ms",
              "SQLite / Ruduv");
  for (const Result& r : results) {
    if (!r.measured) continue;
    const std::string other = r.other == "SQLite" ? "" : " (" + r.other + ")";
    std::printf("%-22s %10zu %12.3f %14.3f %10.2f%s\n", r.op.c_str(), r.n, r.ruduvMs, r.otherMs,
                r.otherMs / r.ruduvMs, other.c_str());
  }
  std::printf("\n%-22s %10s %12s %14s %14s %10s\n", "whole process", "cards", "ms", "peak MiB",
              "file MiB", "peak / file");
  for (const ProcessResult& p : processes)
    std::printf("%-22s %10zu %12.1f %14.1f %14.1f %10.2f\n", p.what.c_str(), p.n, p.ms, p.peakMb,
                p.fileMb, p.peakMb / p.fileMb);
  std::printf("\n");
  for (const ProcessResult& p : processes)
    std::printf("PROCESS op=%s n=%zu ms=%.1f peak_mib=%.1f file_mib=%.1f peak_ratio=%.2f\n",
                p.what.c_str(), p.n, p.ms, p.peakMb, p.fileMb, p.peakMb / p.fileMb);
  for (const Result& r : results)
    if (r.measured)
      std::printf("RATIO op=%s n=%zu ruduv_ms=%.3f sqlite_ms=%.3f speedup=%.2f\n", r.op.c_str(), r.n,
                r.ruduvMs, r.otherMs, r.otherMs / r.ruduvMs);
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: ruduv-vs-sqlite [--n COUNT]... [--runs R] [--dir DIR] [--ruduv PATH]"
               " [--ops OP,...]\n"
               "       ruduv-vs-sqlite --hold FILE [PASSWORD]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && argc <= 4 && std::string(argv[1]) == "--hold") {
    // A process that holds every card of the file, as the window does.
    SetCurrentLocale(TLocale::Create("it_IT"));
    const std::unique_ptr<TRuduvTable> table = OpenTable(argv[2], argc == 4 ? argv[3] : "");
    std::printf("%d\n", table->RecordCount());
    return 0;
  }
  Processes();  // while this process is still small
  SetCurrentLocale(TLocale::Create("it_IT"));
  Options options;
  options.self = std::filesystem::canonical("/proc/self/exe").string();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Usage();
    const std::string value = argv[++i];
    if (arg == "--n")
      options.counts.push_back(std::stoul(value));
    else if (arg == "--runs")
      options.runs = std::max(1, std::stoi(value));
    else if (arg == "--dir")
      options.dir = value;
    else if (arg == "--ruduv")
      options.ruduvTool = value;
    else if (arg == "--ops")
      for (size_t at = 0; at <= value.size(); at = value.find(',', at) + 1) {
        wantedOps.push_back(value.substr(at, value.find(',', at) - at));
        if (value.find(',', at) == std::string::npos) break;
      }
    else
      Usage();
  }
  if (options.counts.empty()) options.counts = {100'000, 1'000'000};
  const bool ownDir = options.dir.empty();
  if (ownDir)
    options.dir = (std::filesystem::temp_directory_path() /
                   ("ruduv_vs_sqlite_" + std::to_string(::getpid())))
                      .string();

  std::vector<Result> results;
  std::vector<ProcessResult> processes;
  for (size_t n : options.counts) {
    CompareAt(n, options, results, processes);
    if (ownDir) std::filesystem::remove_all(std::filesystem::path(options.dir) / ("n" + std::to_string(n)));
  }
  if (ownDir) std::filesystem::remove_all(options.dir);
  Print(results, processes);
  return 0;
}
