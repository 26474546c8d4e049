// ruduv export: the CSV that import reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/file_io.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

// The field list of the every-type table, for create.
constexpr const char* kEveryTypeFields =
    "Nome:SmallStr:9;Note:String:40;Qta:SmallInt;Num:Integer;Ok:Boolean;Prezzo:Double;"
    "Costo:Currency;Giorno:Date;Ora:Time;Quando:DateTime;Id:AutoInc;Dati:BLOB;Testo:Memo;"
    "Foto:Graphic";

// The data goes export, then create with the same field list, import, and export again. The final
// byte comparison shows that import read every type back exactly as export wrote it.
TEST_F(ToolTest, ExportThenImportRoundTripsEveryType) {
  const std::string source = WriteEveryType("tutti.d");
  const std::string csv = Path("tutti.csv"), copy = Path("copia.d"), again = Path("ancora.csv");
  ASSERT_EQ(Run({"export", source, csv}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "exported 2 records to " + csv + "\n");
  ASSERT_EQ(Run({"dump", source, "--format", "csv"}), kExitOk);
  const std::string dumped = out_.str();
  const std::vector<uint8_t> exported = ReadWholeFile(csv);
  // The exported CSV must equal the output of dump --format csv byte for byte.
  EXPECT_EQ(std::string(exported.begin(), exported.end()), dumped);

  {
    // The inner scope ends before import, so RUDUV_NEW_PASSWORD only affects create, which makes
    // the copy protected with "nuova". Import then opens the copy through RUDUV_PASSWORD set to
    // that same value.
    ScopedEnv key("RUDUV_NEW_PASSWORD", "nuova");
    ASSERT_EQ(Run({"create", copy, "--fields", kEveryTypeFields}), kExitOk) << err_.str();
  }
  // out_ still holds create's output here, because Run clears it only when the next command
  // starts.
  EXPECT_EQ(out_.str(), "created " + copy + ": 14 fields (protected)\n");
  ScopedEnv password("RUDUV_PASSWORD", "nuova");
  ASSERT_EQ(Run({"import", csv, copy}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "imported 2 records into " + copy + "\n");
  ASSERT_EQ(Run({"export", copy, again}), kExitOk) << err_.str();
  EXPECT_EQ(ReadWholeFile(again), exported);
  ASSERT_EQ(Run({"check", copy}), kExitOk);
  EXPECT_EQ(out_.str(), "ok: 2 records, 14 fields, protected\n");
}

}  // namespace
}  // namespace ruduv::tool
