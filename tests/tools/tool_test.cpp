#include "tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "format/file_io.h"
#include "locale/calendar.h"
#include "messages.h"
#include "support/store_test_util.h"
#include "support/test_support.h"
#include "passwords.h"

namespace ruduv::tool {
namespace {

namespace fs = std::filesystem;
using testing::Buffer;
using testing::MakeFields;
using testing::ScopedLocale;
using testing::ScriptedDialogs;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ruduv_tool_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A table of every type with two records: one full, one of empty values.
  std::string WriteEveryType(const std::string& name, const std::string& password = "",
                             const std::string& comment = "") {
    TRuduvCursor store;
    MakeFields(store, {"XXX.Nome 9", "XXX.Note s40", "XXX.Qta l", "XXX.Num i", "XXX.Ok b",
                       "XXX.Prezzo f", "XXX.Costo c", "XXX.Giorno d", "XXX.Ora v", "XXX.Quando t",
                       "XXX.Id a", "XXX.Dati o", "XXX.Testo m", "XXX.Foto g"});
    Buffer full(store);
    full.values()
        .Text("Nome", "Barolo")
        .Text("Note", "caff\xE8 \"forte\", fine\nriga")
        .Int("Qta", -3)
        .Int("Num", 2000000000)
        .Int("Ok", -1)
        .Real("Prezzo", 13.5)
        .Real("Costo", 0.1)
        .Int("Giorno", DayNumber(1990, 12, 25))
        .Int("Ora", TimeMs(13, 5, 7, 9))
        .Real("Quando", DayNumber(2000, 2, 29) * double(kMsPerDay) + TimeMs(23, 59, 59, 999))
        .Text("Dati", std::string("\x00\x01\xFFz", 4))
        .Text("Testo", "Nota\tlunga")
        .Text("Foto", "GIF");
    Buffer empty(store);
    std::string reason;
    EXPECT_TRUE(store.StoreRecord(full.data(), nullptr, reason));
    EXPECT_TRUE(store.StoreRecord(empty.data(), nullptr, reason));
    store.AcceptAll();
    store.password = password;
    store.comment = comment;
    const std::string path = Path(name);
    ReplaceFile(path, testing::Save(store));
    return path;
  }

  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunTool(args, {out_, err_});
  }

  ScopedLocale locale_{"it_IT"};
  ScriptedDialogs dialogs_;  // prompts are cancelled unless a test answers them
  ScopedEnv password_{"RUDUV_PASSWORD", nullptr};
  ScopedEnv newPassword_{"RUDUV_NEW_PASSWORD", nullptr};
  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(ToolTest, DumpJsonGivesEveryTypeItsForm) {
  const std::string path = WriteEveryType("tutti.d", "", "Cantina di casa");
  ASSERT_EQ(Run({"dump", path}), kExitOk) << err_.str();
  EXPECT_EQ(
      out_.str(),
      "{\"fields\":[{\"name\":\"Nome\",\"type\":\"SmallStr\",\"size\":9},"
      "{\"name\":\"Note\",\"type\":\"String\",\"size\":40},"
      "{\"name\":\"Qta\",\"type\":\"SmallInt\",\"size\":0},"
      "{\"name\":\"Num\",\"type\":\"Integer\",\"size\":0},"
      "{\"name\":\"Ok\",\"type\":\"Boolean\",\"size\":0},"
      "{\"name\":\"Prezzo\",\"type\":\"Double\",\"size\":0},"
      "{\"name\":\"Costo\",\"type\":\"Currency\",\"size\":0},"
      "{\"name\":\"Giorno\",\"type\":\"Date\",\"size\":0},"
      "{\"name\":\"Ora\",\"type\":\"Time\",\"size\":0},"
      "{\"name\":\"Quando\",\"type\":\"DateTime\",\"size\":0},"
      "{\"name\":\"Id\",\"type\":\"AutoInc\",\"size\":0},"
      "{\"name\":\"Dati\",\"type\":\"BLOB\",\"size\":0},"
      "{\"name\":\"Testo\",\"type\":\"Memo\",\"size\":0},"
      "{\"name\":\"Foto\",\"type\":\"Graphic\",\"size\":0}],"
      "\"comment\":\"Cantina di casa\",\"records\":[\n"
      "{\"Nome\":\"Barolo\",\"Note\":\"caff\xC3\xA8 \\\"forte\\\", fine\\nriga\",\"Qta\":-3,"
      "\"Num\":2000000000,\"Ok\":true,\"Prezzo\":13.5,\"Costo\":0.1,\"Giorno\":\"1990-12-25\","
      "\"Ora\":\"13:05:07.009\",\"Quando\":\"2000-02-29T23:59:59.999\",\"Id\":1,"
      "\"Dati\":\"AAH/eg==\",\"Testo\":\"Nota\\tlunga\",\"Foto\":\"R0lG\"},\n"
      "{\"Nome\":null,\"Note\":null,\"Qta\":0,\"Num\":0,\"Ok\":false,\"Prezzo\":0,\"Costo\":0,"
      "\"Giorno\":null,\"Ora\":\"00:00:00.000\",\"Quando\":null,\"Id\":2,\"Dati\":null,"
      "\"Testo\":null,\"Foto\":null}\n]}\n");
}

TEST_F(ToolTest, DumpCsvQuotesAsRfc4180) {
  const std::string path = WriteEveryType("tutti.d");
  ASSERT_EQ(Run({"dump", path, "--format", "csv"}), kExitOk) << err_.str();
  std::istringstream lines(out_.str());
  std::string header, first;
  std::getline(lines, header);
  EXPECT_EQ(header, "Nome,Note,Qta,Num,Ok,Prezzo,Costo,Giorno,Ora,Quando,Id,Dati,Testo,Foto\r");
  EXPECT_NE(out_.str().find("Barolo,\"caff\xC3\xA8 \"\"forte\"\", fine\nriga\",-3,2000000000,true,"
                            "13.5,0.1,1990-12-25,13:05:07.009,2000-02-29T23:59:59.999,1,AAH/eg==,"
                            "Nota\tlunga,R0lG\r\n"
                            ",,0,0,false,0,0,,00:00:00.000,,2,,,\r\n"),
            std::string::npos)
      << out_.str();
}

TEST_F(ToolTest, InfoAndCheckOfPlainAndProtectedTables) {
  const std::string plain = WriteEveryType("plain.d", "", "Cantina");
  const std::string locked = WriteEveryType("locked.d", "CORVASINE");
  ASSERT_EQ(Run({"info", plain}), kExitOk);
  EXPECT_NE(out_.str().find("kind:     plain\nrecords:  2\nfields:   14\n"), std::string::npos);
  EXPECT_NE(out_.str().find("  Note                 String       40\n"), std::string::npos);
  EXPECT_NE(out_.str().find("comment:  Cantina\n"), std::string::npos);

  ASSERT_EQ(Run({"check", locked}), kExitTableError);
  EXPECT_EQ(err_.str(), std::string(msg::kInvalidPassword) + "\n");
  EXPECT_EQ(dialogs_.prompts, 1);  // the prompt was asked, and cancelled

  ScopedEnv password("RUDUV_PASSWORD", "CORVASINE");
  ASSERT_EQ(Run({"check", locked}), kExitOk);
  EXPECT_EQ(out_.str(), "ok: 2 records, 14 fields, protected\n");
  ASSERT_EQ(Run({"info", locked}), kExitOk);
  EXPECT_NE(out_.str().find("kind:     protected\n"), std::string::npos);
}

TEST_F(ToolTest, ThePromptOpensAProtectedTableWhenNoVariableIsSet) {
  const std::string locked = WriteEveryType("locked.d", "CORVASINE");
  dialogs_.passwordAnswers = {"sbagliata", "CORVASINE"};
  ASSERT_EQ(Run({"check", locked}), kExitOk) << err_.str();
  EXPECT_EQ(dialogs_.warnings, std::vector<std::string>{msg::kPasswordTryAgain});
}

TEST_F(ToolTest, CopyRekeysAndUnprotectsExactly) {
  const std::string plain = WriteEveryType("plain.d");
  const std::string locked = Path("locked.d"), back = Path("back.d");
  {
    ScopedEnv key("RUDUV_NEW_PASSWORD", "nuova");
    ASSERT_EQ(Run({"copy", plain, locked}), kExitOk) << err_.str();
  }
  ScopedEnv password("RUDUV_PASSWORD", "nuova");
  ASSERT_EQ(Run({"check", locked}), kExitOk);
  EXPECT_EQ(Run({"copy", locked, Path("same.d")}), kExitOk);  // keeps the password
  ASSERT_EQ(Run({"check", Path("same.d")}), kExitOk);
  EXPECT_EQ(out_.str(), "ok: 2 records, 14 fields, protected\n");
  {
    ScopedEnv key("RUDUV_NEW_PASSWORD", "");
    ASSERT_EQ(Run({"copy", locked, back}), kExitOk);
  }
  EXPECT_EQ(ReadWholeFile(back), ReadWholeFile(plain));
}

// The engine keys the cipher with a password's Windows-1252 bytes; the tool is
// given UTF-8 and converts at its edge, refusing what has no Windows-1252 form.
TEST_F(ToolTest, PasswordsAreKeyedAsWindows1252) {
  const std::string locked = WriteEveryType("locked.d", "caff\xE8\x80");  // "caffè€"
  {
    ScopedEnv password("RUDUV_PASSWORD", "caff\xC3\xA8\xE2\x82\xAC");
    ASSERT_EQ(Run({"check", locked}), kExitOk) << err_.str();
    ScopedEnv key("RUDUV_NEW_PASSWORD", "perch\xC3\xA9");
    ASSERT_EQ(Run({"copy", locked, Path("copia.d")}), kExitOk) << err_.str();
  }
  TRuduvCursor copy;
  copy.password = "perch\xE9";
  const testing::LoadResult loaded = testing::Load(ReadWholeFile(Path("copia.d")), copy);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(copy.RecordCount(), 2);
  EXPECT_EQ(TypedPassword("perch\xC3\xA9"), "perch\xE9");

  // Refused, never keyed as something else; nothing is written.
  const struct {
    const char* variable;
    const char* value;
  } refused[] = {
      {"RUDUV_PASSWORD", "caff\xC4\x93"},      // a letter outside the code page
      {"RUDUV_PASSWORD", "caff\xE8\x80"},      // the code page's bytes are not UTF-8
      {"RUDUV_NEW_PASSWORD", "\xE2\x9C\x93"},  // a check mark
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.value);
    ScopedEnv password(c.variable, c.value);
    EXPECT_EQ(Run({"copy", locked, Path("rifiutata.d")}), kExitUsage);
    EXPECT_NE(err_.str().find(std::string(c.variable) +
                              " holds a character without a Windows-1252 form"),
              std::string::npos)
        << err_.str();
    EXPECT_FALSE(fs::exists(Path("rifiutata.d")));
    EXPECT_EQ(dialogs_.prompts, 0);
  }
  EXPECT_THROW(TypedPassword("\xE2\x9C\x93"), UsageError);
}

TEST_F(ToolTest, CheckReportsTheReadersExactText) {
  const std::string path = WriteEveryType("cut.d");
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  bytes.resize(bytes.size() - 30);  // into the first record's memo; the second is gone
  ReplaceFile(path, bytes);
  EXPECT_EQ(Run({"check", path}), kExitTableError);
  EXPECT_EQ(err_.str(), "Number of records read (1) does not match declared record count (2)\n");
  EXPECT_EQ(Run({"check", Path("missing.d")}), kExitTableError);
  EXPECT_NE(err_.str().find("missing.d: No such file or directory"), std::string::npos);
}

TEST_F(ToolTest, DumpOrdersThroughTheDatasetIndex) {
  TRuduvCursor store;
  MakeFields(store, {"XXX.VINO s50", "XXX.NOTE m"});
  for (const char* name : {"bravo", "Alfa", "charlie", "Delta"})
    testing::Insert(store, "VINO", name);
  store.AcceptAll();
  const std::string path = Path("ordine.d");
  ReplaceFile(path, testing::Save(store));
  struct Case {
    std::vector<std::string> options;
    std::string names;
  };
  const Case cases[] = {
      {{}, "bravo Alfa charlie Delta "},
      {{"--order", "VINO"}, "Alfa Delta bravo charlie "},
      {{"--order", "vino", "--ci"}, "Alfa bravo charlie Delta "},
      {{"--order", " VINO ", "--ci", "--desc"}, "Delta charlie bravo Alfa "},
      {{"--order", "VINO", "--desc"}, "charlie bravo Delta Alfa "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> line = {"dump", path, "--format", "csv"};
    line.insert(line.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Run(line), kExitOk) << err_.str();
    std::istringstream rows(out_.str());
    std::string row, names;
    std::getline(rows, row);  // header
    while (std::getline(rows, row)) names += row.substr(0, row.find(',')) + " ";
    EXPECT_EQ(names, c.names);
  }
  EXPECT_EQ(Run({"dump", path, "--order", "NOTE"}), kExitTableError);
  EXPECT_EQ(err_.str(), std::string(msg::kCalcOrBlobKey) + "\n");
  EXPECT_EQ(Run({"dump", path, "--order", "NOPE"}), kExitTableError);
  EXPECT_EQ(err_.str(), "Field 'NOPE' not found\n");
}

TEST_F(ToolTest, DumpLocatePrintsOnlyTheRecordFound) {
  TRuduvCursor store;
  MakeFields(store, {"XXX.VINO s50", "XXX.ZONA 9", "XXX.ANNO i"});
  const struct {
    const char* vino;
    const char* zona;
    int anno;
  } cards[] = {{"Barolo", "Cuneo", 2016},
               {"barbera", "Asti", 2019},
               {"Barolo Riserva", "Cuneo", 2013},
               {"Caff\xE8", "Asti", 2019}};
  for (const auto& row : cards) {
    Buffer data(store);
    data.values().Text("VINO", row.vino).Text("ZONA", row.zona).Int("ANNO", row.anno);
    std::string reason;
    ASSERT_TRUE(store.StoreRecord(data.data(), nullptr, reason)) << reason;
  }
  store.AcceptAll();
  const std::string path = Path("vini.d");
  ReplaceFile(path, testing::Save(store));
  struct Case {
    std::vector<std::string> options;
    std::string found;  // VINO of the record printed; empty for none
  };
  const Case cases[] = {
      {{"--locate", "VINO=Barolo"}, "Barolo"},
      {{"--locate", "VINO=BAROLO"}, ""},
      {{"--locate", "VINO=BAROLO", "--ci"}, "Barolo"},
      {{"--locate", "VINO=Bar", "--partial"}, "Barolo"},
      {{"--locate", "VINO=bar", "--partial", "--ci", "--order", "VINO", "--desc"},
       "Barolo Riserva"},
      {{"--order", "VINO", "--locate", "VINO=Barolo"}, "Barolo"},  // the binary search
      {{"--locate", "ZONA;ANNO=Asti;2019"}, "barbera"},
      {{"--locate", "ZONA;ANNO=Asti;2019", "--order", "ANNO;VINO"}, "Caff\xC3\xA8"},
      {{"--locate", "ANNO=2013"}, "Barolo Riserva"},
      {{"--locate", "ANNO=2013;Cuneo"}, "Barolo Riserva"},  // values past the fields go unused
      {{"--locate", "VINO=Caff\xC3\xA8"}, "Caff\xC3\xA8"},
      {{"--locate", "VINO="}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> line = {"dump", path, "--format", "csv"};
    line.insert(line.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Run(line), kExitOk) << err_.str();
    std::istringstream rows(out_.str());
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "VINO,ZONA,ANNO\r");
    std::vector<std::string> found;
    while (std::getline(rows, row)) found.push_back(row.substr(0, row.find(',')));
    EXPECT_EQ(found,
              c.found.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.found});
  }
  ASSERT_EQ(Run({"dump", path, "--locate", "ANNO=2016"}), kExitOk);
  EXPECT_EQ(out_.str(),
            "{\"fields\":[{\"name\":\"VINO\",\"type\":\"String\",\"size\":50},"
            "{\"name\":\"ZONA\",\"type\":\"SmallStr\",\"size\":9},"
            "{\"name\":\"ANNO\",\"type\":\"Integer\",\"size\":0}],\"comment\":null,"
            "\"records\":[\n{\"VINO\":\"Barolo\",\"ZONA\":\"Cuneo\",\"ANNO\":2016}\n]}\n");
  ASSERT_EQ(Run({"dump", path, "--locate", "ANNO=1900"}), kExitOk);
  EXPECT_NE(out_.str().find("\"records\":[]}"), std::string::npos);
  EXPECT_EQ(Run({"dump", path, "--locate", "NOPE=1"}), kExitTableError);
  EXPECT_EQ(err_.str(), "Field 'NOPE' not found\n");
}

TEST_F(ToolTest, DumpFiltersThroughTheDataset) {
  TRuduvCursor store;
  MakeFields(store, {"XXX.VINO s50", "XXX.NOTE m"});
  for (const char* name : {"bravo", "Alfa", "charlie", "Delta", "Citt\xE0 rossa"})
    testing::Insert(store, "VINO", name);
  store.AcceptAll();
  const std::string path = Path("filtro.d");
  ReplaceFile(path, testing::Save(store));
  std::string stars;
  for (int i = 0; i < 31; ++i) stars += "*a";
  struct Case {
    int id;
    std::vector<std::string> options;
    int status;
    std::string names;  // or the error
  };
  const Case cases[] = {
      {1, {"--filter", "VINO LIKE '*a'"}, kExitOk, "Alfa Delta Citt\u00e0 rossa "},
      {2, {"--filter", "VINO = 'alfa'"}, kExitOk, ""},
      {3, {"--filter", "vino = 'alfa'", "--ci"}, kExitOk, "Alfa "},
      {4, {"--filter", "VINO > 'b'", "--order", "VINO", "--desc"}, kExitOk, "charlie bravo "},
      {5,
       {"--ci", "--order", "VINO", "--filter", "VINO > 'b'"},
       kExitOk,
       "bravo charlie Citt\u00e0 rossa Delta "},
      {6, {"--filter", "VINO LIKE 'CITT\u00c0*'"}, kExitOk, "Citt\u00e0 rossa "},
      {7, {"--filter", ""}, kExitOk, "bravo Alfa charlie Delta Citt\u00e0 rossa "},
      {8, {"--filter", "VINO = 'x"}, kExitTableError, "Unmatched quote\n"},
      {9,
       {"--filter", "VINO = 'x' OR VINO = 'y'"},
       kExitTableError,
       "Error in comparison expression\n"},
      {10, {"--filter", "NOPE = 1"}, kExitTableError, "Field NOPE is not found\n"},
      {11, {"--filter", "VINO LIKE VINO"}, kExitTableError, "Error in comparison expression\n"},
      {12,
       {"--filter", "NOTE = VINO"},
       kExitTableError,
       "Types of compared fields are not equal\n"},
      {13,
       {"--filter", "VINO LIKE '" + stars + "'"},
       kExitTableError,
       "'" + stars + "' is an invalid mask at (62)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> line = {"dump", path, "--format", "csv"};
    line.insert(line.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Run(line), c.status) << err_.str();
    if (c.status != kExitOk) {
      EXPECT_EQ(err_.str(), c.names);
      EXPECT_EQ(out_.str(), "");
      continue;
    }
    std::istringstream rows(out_.str());
    std::string row, names;
    std::getline(rows, row);  // header
    while (std::getline(rows, row)) names += row.substr(0, row.find(',')) + " ";
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(ToolTest, UsageErrorsExitWithTwo) {
  const std::string path = WriteEveryType("t.d");
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"frob"},
      {"dump"},
      {"dump", path, "--format"},
      {"dump", path, "--format", "xml"},
      {"dump", path, "--password", "x"},
      {"dump", path, path},
      {"dump", path, "--order"},
      {"dump", path, "--locate"},
      {"dump", path, "--locate", "VINO"},
      {"dump", path, "--locate", "VINO=\xE2\x82\xAC\xE2\x82\xAD"},
      {"dump", path, "--filter"},
      {"dump", path, "--filter", "VINO = '\u2713'"},
      {"info"},
      {"check", path, path},
      {"copy", path},
      {"create", path},
      {"create", "--fields", "A:Integer"},
      {"create", path, "--fields"},
      {"create", path, path, "--fields", "A:Integer"},
      {"import", path},
      {"export", path},
      {"export", path, "--format", "csv"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    EXPECT_EQ(Run(line), kExitUsage);
    EXPECT_FALSE(err_.str().empty());
    EXPECT_TRUE(out_.str().empty());
  }
  EXPECT_EQ(Run({"--help"}), kExitOk);
  EXPECT_NE(out_.str().find("usage: ruduv"), std::string::npos);
}

// The field list of the every-type table, for create.
constexpr const char* kEveryTypeFields =
    "Nome:SmallStr:9;Note:String:40;Qta:SmallInt;Num:Integer;Ok:Boolean;Prezzo:Double;"
    "Costo:Currency;Giorno:Date;Ora:Time;Quando:DateTime;Id:AutoInc;Dati:BLOB;Testo:Memo;"
    "Foto:Graphic";

TEST_F(ToolTest, ExportThenImportRoundTripsEveryType) {
  const std::string source = WriteEveryType("tutti.d");
  const std::string csv = Path("tutti.csv"), copy = Path("copia.d"), again = Path("ancora.csv");
  ASSERT_EQ(Run({"export", source, csv}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "exported 2 records to " + csv + "\n");
  ASSERT_EQ(Run({"dump", source, "--format", "csv"}), kExitOk);
  const std::string dumped = out_.str();
  const std::vector<uint8_t> exported = ReadWholeFile(csv);
  EXPECT_EQ(std::string(exported.begin(), exported.end()), dumped);

  {
    ScopedEnv key("RUDUV_NEW_PASSWORD", "nuova");
    ASSERT_EQ(Run({"create", copy, "--fields", kEveryTypeFields}), kExitOk) << err_.str();
  }
  EXPECT_EQ(out_.str(), "created " + copy + ": 14 fields (protected)\n");
  ScopedEnv password("RUDUV_PASSWORD", "nuova");
  ASSERT_EQ(Run({"import", csv, copy}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "imported 2 records into " + copy + "\n");
  ASSERT_EQ(Run({"export", copy, again}), kExitOk) << err_.str();
  EXPECT_EQ(ReadWholeFile(again), exported);
  ASSERT_EQ(Run({"check", copy}), kExitOk);
  EXPECT_EQ(out_.str(), "ok: 2 records, 14 fields, protected\n");
}

TEST_F(ToolTest, ImportReadsTheCsvAsExportWritesIt) {
  const std::string path = Path("vini.d");
  ASSERT_EQ(Run({"create", path, "--fields",
                 "VINO:SmallStr:12;Note:String:40;Anno:SmallInt;Id:AutoInc;Testo:Memo;"}),
            kExitOk)
      << err_.str();
  const std::string csv = Path("in.csv");
  // A byte order mark, a header in another order and case, CRLF and LF lines,
  // an empty line, quoted fields with commas, quotes and line breaks, UTF-8 to
  // Windows-1252, an ignored AutoInc column, a missing column.
  const std::string text =
      "\xEF\xBB\xBFtesto,vino,ID,Anno\r\n"
      "\"una, due\nrighe \"\"belle\"\"\",Barolo,99,2019\r\n"
      "\n"
      ",caff\xC3\xA8 \xE2\x82\xAC,,\n";
  ReplaceFile(csv, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_EQ(Run({"import", csv, path}), kExitOk) << err_.str();
  ASSERT_EQ(Run({"dump", path}), kExitOk);
  EXPECT_NE(out_.str().find("{\"VINO\":\"Barolo\",\"Note\":null,\"Anno\":2019,\"Id\":1,"
                            "\"Testo\":\"una, due\\nrighe \\\"belle\\\"\"},\n"
                            "{\"VINO\":\"caff\xC3\xA8 \xE2\x82\xAC\",\"Note\":null,\"Anno\":0,"
                            "\"Id\":2,\"Testo\":null}"),
            std::string::npos)
      << out_.str();
}

TEST_F(ToolTest, CreateRefusesWhatATableCannotHold) {
  const std::string path = Path("nuovo.d");
  const struct {
    const char* fields;
    const char* message;
  } cases[] = {
      {"A:Integer;B", "field 'B' is not NAME:TYPE or NAME:TYPE:SIZE"},
      {":Integer", "field ':Integer' has no name"},
      {"A:Intero", "field 'A:Intero': unknown type 'Intero'"},
      {"A:Unknown", "field 'A:Unknown': unknown type 'Unknown'"},
      {"A:Integer:4", "field 'A:Integer:4': a Integer takes no size"},
      {"A:SmallStr", "field 'A:SmallStr': a SmallStr needs a size of 1 to 35"},
      {"A:SmallStr:0", "field 'A:SmallStr:0': the size of a SmallStr runs from 1 to 35"},
      {"A:SmallStr:36", "field 'A:SmallStr:36': the size of a SmallStr runs from 1 to 35"},
      {"A:String:35", "field 'A:String:35': the size of a String runs from 36 to 8191"},
      {"A:String:8192", "field 'A:String:8192': the size of a String runs from 36 to 8191"},
      {"A:String:4x", "field 'A:String:4x': the size of a String runs from 36 to 8191"},
      {"A B:Integer", "field name 'A B' holds a blank or a control character"},
      {"A\tB:Integer", "field name 'A\tB' holds a blank or a control character"},
      {"\xC4\x80:Integer", "field name '\xC4\x80' has a character without a Windows-1252 form"},
      {"Vino:Integer;VINO:Date", "field name 'VINO' is given twice"},
      {"A:AutoInc;B:AutoInc", "a table has at most one AutoInc field"},
      {";", "--fields names no field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(Run({"create", path, "--fields", c.fields}), kExitTableError);
    EXPECT_EQ(err_.str(), std::string(c.message) + "\n");
    EXPECT_FALSE(fs::exists(path));
  }
  // An existing file is never replaced.
  const std::string existing = WriteEveryType("esiste.d");
  const std::vector<uint8_t> before = ReadWholeFile(existing);
  EXPECT_EQ(Run({"create", existing, "--fields", "A:Integer"}), kExitTableError);
  EXPECT_EQ(err_.str(), existing + " exists already\n");
  EXPECT_EQ(ReadWholeFile(existing), before);
}

TEST_F(ToolTest, ImportRefusesBadInputAndLeavesTheTableAsItWas) {
  const std::string path = WriteEveryType("tutti.d");
  const std::vector<uint8_t> before = ReadWholeFile(path);
  const std::string csv = Path("in.csv");
  const struct {
    const char* text;
    const char* message;  // after "CSV: "
  } cases[] = {
      {"", "no header line"},
      {"Nome,Altro\nx,1\n", "unknown column 'Altro': the table has no such field"},
      {"Nome,NOME\nx,y\n", "column 'NOME' is given twice"},
      {"Nome,Qta\nx\n", "line 2: 1 values for 2 columns"},
      {"Nome\n\"x\n", "line 2: a quoted field is not closed"},
      {"Nome\nx\"y\n", "line 2: a quote inside a field that is not quoted"},
      {"Nome\n\"x\"y\n", "line 2: a quoted field goes on after its closing quote"},
      // Values: the whole file is checked before anything is added, so a bad
      // value in the last row leaves the first rows out too.
      {"Nome,Qta\nok,1\nok,40000\n",
       "line 3, column 2 (Qta): '40000' is out of the range -32768 to 32767"},
      {"Num\n\n\n12a\n", "line 4, column 1 (Num): '12a' is not a whole number"},
      {"Num\n2147483648\n",
       "line 2, column 1 (Num): '2147483648' is out of the range "
       "-2147483648 to 2147483647"},
      {"Ok\nTrue\n", "line 2, column 1 (Ok): 'True' is not true or false"},
      {"Prezzo\n\"13,5\"\n", "line 2, column 1 (Prezzo): '13,5' is not a number"},
      {"Prezzo\nnan\n", "line 2, column 1 (Prezzo): 'nan' is not a number"},
      {"Giorno\n2023-02-29\n",
       "line 2, column 1 (Giorno): '2023-02-29' is not a date (YYYY-MM-DD)"},
      {"Ora\n24:00:00\n", "line 2, column 1 (Ora): '24:00:00' is not a time (HH:MM:SS.mmm)"},
      {"Quando\n2024-01-01 10:00\n",
       "line 2, column 1 (Quando): '2024-01-01 10:00' is not a "
       "date and time (YYYY-MM-DDTHH:MM:SS.mmm)"},
      {"Nome\n\"a,b\"\nBarbaresco\n",
       "line 3, column 1 (Nome): the text is longer than 9 characters"},
      {"Nome\nx\xC4\x80\n",
       "line 2, column 1 (Nome): the character at byte 2 is not valid UTF-8 "
       "or has no Windows-1252 form"},
      {"Testo\n\xFF\n",
       "line 2, column 1 (Testo): the character at byte 1 is not valid UTF-8 "
       "or has no Windows-1252 form"},
      {"Dati\nAAH/eg=\n", "line 2, column 1 (Dati): the value is not base64"},
      {"Dati\nAA=A\n", "line 2, column 1 (Dati): the value is not base64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReplaceFile(csv, reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text));
    EXPECT_EQ(Run({"import", csv, path}), kExitTableError);
    EXPECT_EQ(err_.str(), csv + ": " + c.message + "\n");
    EXPECT_EQ(ReadWholeFile(path), before);
  }
  // A NUL inside a text would end it early.
  const std::string nul("Note\na\0b\n", 9);
  ReplaceFile(csv, reinterpret_cast<const uint8_t*>(nul.data()), nul.size());
  EXPECT_EQ(Run({"import", csv, path}), kExitTableError);
  EXPECT_EQ(err_.str(), csv + ": line 2, column 1 (Note): the text holds a NUL character\n");
  EXPECT_EQ(Run({"export", path, path}), kExitTableError);
  EXPECT_EQ(err_.str(), path + " is the table file itself\n");
  EXPECT_EQ(ReadWholeFile(path), before);
}

}  // namespace
}  // namespace ruduv::tool
