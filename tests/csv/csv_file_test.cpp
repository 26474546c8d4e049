// A CSV file imported a piece at a time: every step reads the same bytes, or
// the import stops with the file's change before it appends anything more.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "csv_import.h"
#include "dataset/ruduv_table.h"
#include "support/scratch_dir.h"

namespace ruduv::csv {
namespace {

class CsvFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.FieldDefs().Add("Nome", TDataType::String, 20);
    table_.Open();
  }
  std::string Written(const std::string& text) {
    const std::string path = dir_ / "vini.csv";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  ruduv::testing::ScratchDir dir_;
  TRuduvTable table_{"Table1"};
};

TEST_F(CsvFileTest, AFileImportsAsItsText) {
  // More than a megabyte, which one read of the file takes.
  std::string text = "Nome\r\n";
  for (int row = 0; row < 100'000; ++row) text += "\"vino, " + std::to_string(row) + "\"\r\n";
  TCsvFile file(Written(text));
  TCsvImport import(file);
  import.Check(table_);
  import.Append();
  ASSERT_EQ(table_.RecordCount(), 100'000);
  table_.Last();
  EXPECT_EQ(table_.FieldByName("Nome").AsString(), "vino, 99999");
}

TEST_F(CsvFileTest, AFileWrittenToAfterTheCheckAppendsNothing) {
  const std::string path = Written("Nome\nBarolo\nGavi\n");
  TCsvFile file(path);
  TCsvImport import(file);
  import.Check(table_);
  std::ofstream(path, std::ios::binary | std::ios::app) << "Nome,Altro\n";
  try {
    import.Append();
    FAIL() << "the change was not seen";
  } catch (const ECsvProblem& e) {
    EXPECT_EQ(e.Problem().fault, TCsvFault::Changed);
    EXPECT_STREQ(e.what(), "the file changed while it was being read");
  }
  EXPECT_EQ(table_.RecordCount(), 0);
}

}  // namespace
}  // namespace ruduv::csv
