/*
 * Checks the stream built for a new table from field definitions: a 17-byte header, then one text
 * entry per field. It also checks the entry each data type gets.
 */
#include "format/new_table.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ruduv {
namespace {

// Drops the 17-byte header, leaving the section as text.
std::string Section(const std::vector<uint8_t>& stream) {
  return std::string(stream.begin() + 17, stream.end());
}

TEST(NewTable, HeaderAndSectionOfTheWineCard) {
  const std::vector<TFieldDef> defs = {{"VINO", TDataType::String, 50},
                                       {"FLAG", TDataType::String, 3},
                                       {"NOZIONI", TDataType::Memo, 0},
                                       {"TENORE_ALC", TDataType::String, 80}};
  const auto stream = BuildNewTableStream(defs);
  // Each entry is XXX., the field's name, a space and its type code, ended by byte 0x12; byte 0x14
  // closes the section.
  const std::string section =
      "XXX.VINO s50\x12XXX.FLAG 3\x12XXX.NOZIONI m\x12XXX.TENORE_ALC s80\x12\x14";
  ASSERT_EQ(stream.size(), 17 + section.size());
  // Byte 0 holds the whole stream's length and byte 13 the section's length; here both fit in one
  // byte.
  const auto expectedHeader =
      testing::Bytes({static_cast<int>(17 + section.size()), 0, 0, 0, 'S', 0, 0, 0, 0, 4, 0, 0, 0,
                      static_cast<int>(section.size()), 0, 0, 0});
  EXPECT_EQ(std::vector<uint8_t>(stream.begin(), stream.begin() + 17), expectedHeader);
  EXPECT_EQ(Section(stream), section);
}

TEST(NewTable, EntryOfEachDataType) {
  struct Case {
    TFieldDef def;
    std::string entry;
  };
  // Spaces in a name become underscores. String widths below 36 take one character here (35 as Z,
  // 10 as A, 0 as 0), while 36 and up take s and the width. SmallInt and Word share l.
  const Case cases[] = {
      {{"Unit price", TDataType::Currency, 0}, "XXX.Unit_price c"},
      {{"A", TDataType::String, 35}, "XXX.A Z"},
      {{"A", TDataType::String, 36}, "XXX.A s36"},
      {{"A", TDataType::String, 0}, "XXX.A 0"},
      {{"A", TDataType::String, 10}, "XXX.A A"},
      {{"A", TDataType::SmallInt, 0}, "XXX.A l"},
      {{"A", TDataType::Word, 0}, "XXX.A l"},
      {{"A", TDataType::Integer, 0}, "XXX.A i"},
      {{"A", TDataType::Boolean, 0}, "XXX.A b"},
      {{"A", TDataType::Float, 0}, "XXX.A f"},
      {{"A", TDataType::Date, 0}, "XXX.A d"},
      {{"A", TDataType::Time, 0}, "XXX.A v"},
      {{"A", TDataType::DateTime, 0}, "XXX.A t"},
      {{"A", TDataType::AutoInc, 0}, "XXX.A a"},
      {{"A", TDataType::Blob, 0}, "XXX.A o"},
      {{"A", TDataType::Memo, 0}, "XXX.A m"},
      {{"A", TDataType::FmtMemo, 0}, "XXX.A r"},
      {{"A", TDataType::Graphic, 0}, "XXX.A g"},
      {{"A", TDataType::LargeInt, 0}, "XXX.A s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Section(BuildNewTableStream({c.def})), c.entry + "\x12\x14");
  }
}

TEST(NewTable, NoDefinitionsGiveAnEmptySection) {
  const auto stream = BuildNewTableStream({});
  // The 17 header bytes plus the lone closing 0x14.
  EXPECT_EQ(stream.size(), 18u);
  EXPECT_EQ(stream.back(), 0x14);
}

}  // namespace
}  // namespace ruduv
