#include "format/new_table.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ruduv {
namespace {

std::string Section(const std::vector<uint8_t>& stream) {
  return std::string(stream.begin() + 17, stream.end());
}

TEST(NewTable, HeaderAndSectionOfTheWineCard) {
  const std::vector<TFieldDef> defs = {{"VINO", DataType::String, 50},
                                       {"FLAG", DataType::String, 3},
                                       {"NOZIONI", DataType::Memo, 0},
                                       {"TENORE_ALC", DataType::String, 80}};
  const auto stream = BuildNewTableStream(defs);
  const std::string section =
      "XXX.VINO s50\x12XXX.FLAG 3\x12XXX.NOZIONI m\x12XXX.TENORE_ALC s80\x12\x14";
  ASSERT_EQ(stream.size(), 17 + section.size());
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
  const Case cases[] = {
      {{"Unit price", DataType::Currency, 0}, "XXX.Unit_price c"},
      {{"A", DataType::String, 35}, "XXX.A Z"},
      {{"A", DataType::String, 36}, "XXX.A s36"},
      {{"A", DataType::String, 0}, "XXX.A 0"},
      {{"A", DataType::String, 10}, "XXX.A A"},
      {{"A", DataType::SmallInt, 0}, "XXX.A l"},
      {{"A", DataType::Word, 0}, "XXX.A l"},
      {{"A", DataType::Integer, 0}, "XXX.A i"},
      {{"A", DataType::Boolean, 0}, "XXX.A b"},
      {{"A", DataType::Float, 0}, "XXX.A f"},
      {{"A", DataType::Date, 0}, "XXX.A d"},
      {{"A", DataType::Time, 0}, "XXX.A v"},
      {{"A", DataType::DateTime, 0}, "XXX.A t"},
      {{"A", DataType::AutoInc, 0}, "XXX.A a"},
      {{"A", DataType::Blob, 0}, "XXX.A o"},
      {{"A", DataType::Memo, 0}, "XXX.A m"},
      {{"A", DataType::FmtMemo, 0}, "XXX.A r"},
      {{"A", DataType::Graphic, 0}, "XXX.A g"},
      {{"A", DataType::LargeInt, 0}, "XXX.A s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Section(BuildNewTableStream({c.def})), c.entry + "\x12\x14");
  }
}

TEST(NewTable, NoDefinitionsGiveAnEmptySection) {
  const auto stream = BuildNewTableStream({});
  EXPECT_EQ(stream.size(), 18u);
  EXPECT_EQ(stream.back(), 0x14);
}

}  // namespace
}  // namespace ruduv
