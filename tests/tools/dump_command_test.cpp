// ruduv dump: every type's JSON and CSV forms, and the order, filter and
// locate of the dataset.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "format/file_io.h"
#include "support/store_test_util.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

using testing::Buffer;
using testing::MakeFields;

// "dump PATH --format csv" with `options`.
std::vector<std::string> DumpCsv(const std::string& path, const std::vector<std::string>& options) {
  // The case's options come after the format, so every run here dumps CSV.
  std::vector<std::string> line = {"dump", path, "--format", "csv"};
  line.insert(line.end(), options.begin(), options.end());
  return line;
}

// The first column of every record of a CSV dump (after its header), each
// followed by a blank.
std::string FirstColumn(const std::string& csv) {
  // Skips the header row and cuts each later line at its first comma: "Barolo,Cuneo,2016\r" adds
  // "Barolo ". A dump with no records gives "".
  std::istringstream rows(csv);
  std::string row, names;
  std::getline(rows, row);
  while (std::getline(rows, row)) names += row.substr(0, row.find(',')) + " ";
  return names;
}

TEST_F(ToolTest, DumpJsonGivesEveryTypeItsForm) {
  // The second argument is the password, empty here; the third becomes the table comment in the
  // JSON.
  const std::string path = WriteEveryType("tutti.d", "", "Cantina di casa");
  ASSERT_EQ(Run({"dump", path}), kExitOk) << err_.str();
  // Expected forms: BLOBs as base64, Date as an ISO date, Time with milliseconds, DateTime joined
  // by 'T', sizes 0 for non-string types. The second record shows string, date, DateTime and BLOB
  // fields as null, while numbers, Boolean and Time read as zero values.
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
  // getline strips only the '\n', so the header keeps its '\r'.
  EXPECT_EQ(header, "Nome,Note,Qta,Num,Ok,Prezzo,Costo,Giorno,Ora,Quando,Id,Dati,Testo,Foto\r");
  // A value with a quote, comma or newline is quoted, with inner quotes doubled; a tab alone stays
  // bare. Nulls become empty fields, and every line ends in "\r\n".
  EXPECT_NE(out_.str().find("Barolo,\"caff\xC3\xA8 \"\"forte\"\", fine\nriga\",-3,2000000000,true,"
                            "13.5,0.1,1990-12-25,13:05:07.009,2000-02-29T23:59:59.999,1,AAH/eg==,"
                            "Nota\tlunga,R0lG\r\n"
                            ",,0,0,false,0,0,,00:00:00.000,,2,,,\r\n"),
            std::string::npos)
      << out_.str();
}

TEST_F(ToolTest, DumpOrdersThroughTheDatasetIndex) {
  TRuduvCursor store;
  // The locate test's JSON shows that an "s50" entry gives a String of size 50. NOTE's type cannot
  // key an order, as the last checks show.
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
  // Without --order, records come in insertion order. A case-sensitive order puts capitals first;
  // --ci interleaves them. The field is found whether written "vino" or " VINO " with blanks, and
  // --desc reverses either order.
  const Case cases[] = {
      {{}, "bravo Alfa charlie Delta "},
      {{"--order", "VINO"}, "Alfa Delta bravo charlie "},
      {{"--order", "vino", "--ci"}, "Alfa bravo charlie Delta "},
      {{"--order", " VINO ", "--ci", "--desc"}, "Delta charlie bravo Alfa "},
      {{"--order", "VINO", "--desc"}, "charlie bravo Delta Alfa "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    ASSERT_EQ(Run(DumpCsv(path, c.options)), kExitOk) << err_.str();
    EXPECT_EQ(FirstColumn(out_.str()), c.names);
  }
  // Asking to order by NOTE prints the dataset's own message for a field that cannot be a key.
  EXPECT_EQ(Run({"dump", path, "--order", "NOTE"}), kExitTableError);
  EXPECT_EQ(err_.str(), std::string(msg::kCalcOrBlobKey) + "\n");
  EXPECT_EQ(Run({"dump", path, "--order", "NOPE"}), kExitTableError);
  EXPECT_EQ(err_.str(), "Field 'NOPE' not found\n");
}

TEST_F(ToolTest, DumpLocatePrintsOnlyTheRecordFound) {
  TRuduvCursor store;
  // Per the JSON below, "9" gives a SmallStr of size 9 and "i" an Integer.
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
  // Exact matches respect case unless --ci is given, and --partial matches a prefix. With --order
  // VINO --desc, the first prefix match is "Barolo Riserva". Several fields go as "A;B=v1;v2". Two
  // records share Asti and 2019, and ordering by ANNO;VINO puts "Caffè" first ('C' sorts before
  // 'b'), so locate returns the first match in the current order. An empty value matches nothing
  // here.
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
      {{"--locate", "VINO=Caff\xC3\xA8"}, "Caff\xC3\xA8"},
      {{"--locate", "VINO="}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    ASSERT_EQ(Run(DumpCsv(path, c.options)), kExitOk) << err_.str();
    // The header row is printed even when nothing is found.
    EXPECT_TRUE(out_.str().starts_with("VINO,ZONA,ANNO\r\n")) << out_.str();
    EXPECT_EQ(FirstColumn(out_.str()), c.found.empty() ? "" : c.found + " ");
  }
  ASSERT_EQ(Run({"dump", path, "--locate", "ANNO=2016"}), kExitOk);
  // Shows the JSON form of a single located record; "comment" is null because this table was saved
  // without one.
  EXPECT_EQ(out_.str(),
            "{\"fields\":[{\"name\":\"VINO\",\"type\":\"String\",\"size\":50},"
            "{\"name\":\"ZONA\",\"type\":\"SmallStr\",\"size\":9},"
            "{\"name\":\"ANNO\",\"type\":\"Integer\",\"size\":0}],\"comment\":null,"
            "\"records\":[\n{\"VINO\":\"Barolo\",\"ZONA\":\"Cuneo\",\"ANNO\":2016}\n]}\n");
  ASSERT_EQ(Run({"dump", path, "--locate", "ANNO=1900"}), kExitOk);
  // No match is still a success, with an empty records array.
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
  // 31 repetitions of "*a" make a 62-character mask, the position the error message reports.
  for (int i = 0; i < 31; ++i) stars += "*a";
  struct Case {
    int id;
    std::vector<std::string> options;
    int status;
    std::string names;  // or the error
  };
  // LIKE ignores case even without --ci, since 'CITTÀ*' finds "Città rossa"; '=' and '>' respect
  // it. The filter keeps rows and --order sorts them. Case-sensitive > 'b' keeps only "bravo" and
  // "charlie", because capitals sort below 'b'. With --ci, "Città rossa" and "Delta" pass too. An
  // empty filter keeps every record in stored order. Cases 8 to 13 are refusals whose message is
  // checked whole.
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
    // ASSERT stops at the first wrong status, because the checks after it depend on which output
    // was produced.
    ASSERT_EQ(Run(DumpCsv(path, c.options)), c.status) << err_.str();
    if (c.status != kExitOk) {
      EXPECT_EQ(err_.str(), c.names);
      // A refused filter writes only its error, never a partial dump.
      EXPECT_EQ(out_.str(), "");
      continue;
    }
    EXPECT_EQ(FirstColumn(out_.str()), c.names);
  }
}

}  // namespace
}  // namespace ruduv::tool
