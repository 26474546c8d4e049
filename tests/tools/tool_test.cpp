// The command line: commands, usage errors and the help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/file_io.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

// Each argument list must end in kExitUsage, with a message on err_ and nothing on out_: no
// command, an unknown command, an option lacking its value, an unknown format or option, a second
// file, --locate without "=" or with counts that differ, create without a file or --fields, and
// import or export given one file.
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
      {"dump", path, "--locate", "Nome;Qta=Barolo"},
      {"dump", path, "--locate", "Nome=Barolo;-3"},
      {"dump", path, "--locate", "Nome;Qta;Num=Barolo;-3"},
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
    // Labels each failure with the argument list that caused it.
    SCOPED_TRACE(::testing::PrintToString(line));
    EXPECT_EQ(Run(line), kExitUsage);
    EXPECT_FALSE(err_.str().empty());
    EXPECT_TRUE(out_.str().empty());
  }
  // --help exits with kExitOk and prints the usage to out_.
  EXPECT_EQ(Run({"--help"}), kExitOk);
  EXPECT_NE(out_.str().find("usage: ruduv"), std::string::npos);
}

// --locate counts fields and values by their ";" separators and needs the counts equal; Counted
// makes a count of one singular, as in "names 1 field but gives 2 values".
TEST_F(ToolTest, ALocateGivesOneValueForEachField) {
  const std::string path = WriteEveryType("t.d");
  EXPECT_EQ(Run({"dump", path, "--locate", "Nome;Qta=Barolo"}), kExitUsage);
  EXPECT_EQ(
      err_.str(),
      "ruduv: --locate names 2 fields but gives 1 value\n(ruduv --help lists the commands)\n");
  EXPECT_EQ(Run({"dump", path, "--locate", "Nome=Barolo;-3"}), kExitUsage);
  EXPECT_EQ(
      err_.str(),
      "ruduv: --locate names 1 field but gives 2 values\n(ruduv --help lists the commands)\n");
  // With two fields and two values the locate runs, and the CSV output holds the header's CRLF
  // followed by a record whose first value is Barolo.
  ASSERT_EQ(Run({"dump", path, "--locate", "Nome;Qta=Barolo;-3", "--format", "csv"}), kExitOk)
      << err_.str();
  EXPECT_NE(out_.str().find("\r\nBarolo,"), std::string::npos) << out_.str();
}

// Counted messages say "1 record", not "1 records".
TEST_F(ToolTest, OneOfAThingIsSingular) {
  const std::string path = Path("uno.d");
  // A count of one prints in the singular, while zero records print in the plural.
  ASSERT_EQ(Run({"create", path, "--fields", "VINO:SmallStr:12"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "created " + path + ": 1 field (plain)\n");
  ASSERT_EQ(Run({"check", path}), kExitOk);
  EXPECT_EQ(out_.str(), "ok: 0 records, 1 field\n");
  const std::string csv = Path("uno.csv");
  const std::string text = "VINO\r\nBarolo\r\n";
  // The CSV is a header line and one record, each ended by CRLF.
  ReplaceFile(csv, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_EQ(Run({"import", csv, path}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "imported 1 record into " + path + "\n");
  ASSERT_EQ(Run({"check", path}), kExitOk);
  EXPECT_EQ(out_.str(), "ok: 1 record, 1 field\n");
  ASSERT_EQ(Run({"export", path, Path("di_nuovo.csv")}), kExitOk);
  EXPECT_EQ(out_.str(), "exported 1 record to " + Path("di_nuovo.csv") + "\n");
  ASSERT_EQ(Run({"copy", path, Path("copia.d")}), kExitOk);
  EXPECT_EQ(out_.str(), "copied 1 record to " + Path("copia.d") + " (plain)\n");
  // And the CSV's problems.
  const std::string bad = "VINO\r\nBarolo,Nebbiolo\r\n";
  ReplaceFile(csv, reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
  // Two values under a one-column header fail the import as a table error, and the message gives
  // the CSV path and the line counted from 1.
  EXPECT_EQ(Run({"import", csv, path}), kExitTableError);
  EXPECT_EQ(err_.str(), csv + ": line 2: 2 values for 1 column\n");
  ASSERT_EQ(Run({"create", Path("corto.d"), "--fields", "SIGLA:SmallStr:1"}), kExitOk);
  const std::string longer = "SIGLA\r\nAT\r\n";
  ReplaceFile(csv, reinterpret_cast<const uint8_t*>(longer.data()), longer.size());
  EXPECT_EQ(Run({"import", csv, Path("corto.d")}), kExitTableError);
  EXPECT_EQ(err_.str(), csv + ": line 2, column 1 (SIGLA): the text is longer than 1 character\n");
}

}  // namespace
}  // namespace ruduv::tool
