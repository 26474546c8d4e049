// ruduv create: a new table from field definitions, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/file_io.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

namespace fs = std::filesystem;

TEST_F(ToolTest, CreateRefusesWhatATableCannotHold) {
  const std::string path = Path("nuovo.d");
  // Definitions are NAME:TYPE or NAME:TYPE:SIZE, separated by ';'. A size with trailing junk such
  // as "4x" gets the range message. 'Vino' and 'VINO' clash, so names are compared ignoring case.
  // A lone ';' names no field at all.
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
  // Every case reuses one path, and the file must not exist after any refusal, so a rejected
  // definition leaves no partial table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(Run({"create", path, "--fields", c.fields}), kExitTableError);
    // Each message must match whole, followed by a single newline.
    EXPECT_EQ(err_.str(), std::string(c.message) + "\n");
    EXPECT_FALSE(fs::exists(path));
  }
  // An existing file is never replaced.
  const std::string existing = WriteEveryType("esiste.d");
  // Compares bytes before and after, so the refusal must leave the file untouched, not merely
  // still readable.
  const std::vector<uint8_t> before = ReadWholeFile(existing);
  EXPECT_EQ(Run({"create", existing, "--fields", "A:Integer"}), kExitTableError);
  EXPECT_EQ(err_.str(), existing + " exists already\n");
  EXPECT_EQ(ReadWholeFile(existing), before);
}

}  // namespace
}  // namespace ruduv::tool
