// ruduv import: the rows of a CSV appended, all or none.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "format/file_io.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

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
      {"Nome,Qta\nx\n", "line 2: 1 value for 2 columns"},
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

// A header whose quoted name has a doubled quote, before more names, and rows
// wider than every row before them: the reader once kept views into copies
// that had moved (AddressSanitizer: heap-use-after-free).
TEST_F(ToolTest, ImportReadsDoubledQuotesInAnyColumn) {
  const std::string path = Path("vini.d");
  ASSERT_EQ(Run({"create", path, "--fields", "VINO:SmallStr:20;VITIGNO:String:60;PROV:SmallStr:9"}),
            kExitOk)
      << err_.str();
  const std::string csv = Path("in.csv");
  const std::string unknown = "VINO,\"VITI\"\"GNO\",PROV\r\nBarolo,Nebbiolo,CN\r\n";
  ReplaceFile(csv, reinterpret_cast<const uint8_t*>(unknown.data()), unknown.size());
  EXPECT_EQ(Run({"import", csv, path}), kExitTableError);
  EXPECT_EQ(err_.str(), csv + ": unknown column 'VITI\"GNO': the table has no such field\n");
  const std::string rows =
      "\"PROV\",\"VINO\",\"VITIGNO\"\r\n"
      "\"C\"\"N\",\"B\"\"arolo\",\"N\"\"ebbiolo\"\r\n"
      "\"A\"\"T\",\"B\"\"arbera\",\"\"\"\"\r\n";
  ReplaceFile(csv, reinterpret_cast<const uint8_t*>(rows.data()), rows.size());
  ASSERT_EQ(Run({"import", csv, path}), kExitOk) << err_.str();
  ASSERT_EQ(Run({"dump", path, "--format", "csv"}), kExitOk);
  EXPECT_EQ(out_.str(),
            "VINO,VITIGNO,PROV\r\n"
            "\"B\"\"arolo\",\"N\"\"ebbiolo\",\"C\"\"N\"\r\n"
            "\"B\"\"arbera\",\"\"\"\",\"A\"\"T\"\r\n");
}

// A CSV saved in UTF-16 (either byte order, with or without its byte order
// mark) is told as that, not as a bad character of line 1.
TEST_F(ToolTest, ImportRefusesUtf16WithItsOwnMessage) {
  const std::string path = WriteEveryType("tutti.d");
  const std::vector<uint8_t> before = ReadWholeFile(path);
  const std::string csv = Path("in.csv");
  const std::string text = "Nome,Qta\r\nBarolo,3\r\n";
  for (const bool bigEndian : {false, true}) {
    for (const bool mark : {false, true}) {
      SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (mark ? ", marked" : ""));
      std::string utf16;
      if (mark) utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      for (const char c : text) {
        utf16 += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
      }
      ReplaceFile(csv, reinterpret_cast<const uint8_t*>(utf16.data()), utf16.size());
      EXPECT_EQ(Run({"import", csv, path}), kExitTableError);
      EXPECT_EQ(err_.str(), csv + ": the text is UTF-16 (" + (bigEndian ? "big" : "little") +
                                "-endian), not UTF-8: save it as UTF-8 and import it again\n");
      EXPECT_EQ(ReadWholeFile(path), before);
    }
  }
}

}  // namespace
}  // namespace ruduv::tool
