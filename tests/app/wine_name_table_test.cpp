// The table of the shown cards' wines: every name added is found with the
// union of its cards' regions, through growth and in batches, and a name no
// card has is not, even one that differs by a byte or by its length.
#include "wine_name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvesco {
namespace {

std::string Name(int number) { return "Vino " + std::to_string(number * 7919); }

TEST(WineNameTableTest, FindsEachNameWithItsRegionsThroughGrowthAndInBatches) {
  TWineNameTable table;  // no room reserved: it grows many times
  constexpr int kNames = 5000;
  for (int number = 0; number < kNames; ++number)
    table.Add(Name(number), TRegionSet{1} << (number % 20));
  // A second card of the same wine from elsewhere adds its region.
  table.Add(Name(3), kOtherRegionBit);
  table.Add("", TRegionSet{1} << 4);  // a card without a name is a name too
  ASSERT_EQ(table.Size(), static_cast<size_t>(kNames) + 1);

  std::vector<std::string> asked;
  for (int number = 0; number < kNames + 40; ++number) asked.push_back(Name(number));
  asked.push_back("");
  asked.push_back(Name(5) + " ");  // longer
  asked.push_back("Vino 3958");    // shorter than Name(5) = "Vino 39595"
  for (size_t from = 0; from < asked.size(); from += TWineNameTable::kBatch) {
    const size_t count = std::min(TWineNameTable::kBatch, asked.size() - from);
    std::vector<std::string_view> names(asked.begin() + static_cast<long>(from),
                                        asked.begin() + static_cast<long>(from + count));
    std::vector<const TRegionSet*> found(count);
    table.FindAll(names, found);
    for (size_t i = 0; i < count; ++i) {
      const int number = static_cast<int>(from + i);
      SCOPED_TRACE(asked[from + i]);
      EXPECT_EQ(found[i], table.Find(asked[from + i]));
      if (number < kNames) {
        ASSERT_NE(found[i], nullptr);
        TRegionSet expected = TRegionSet{1} << (number % 20);
        if (number == 3) expected |= kOtherRegionBit;
        EXPECT_EQ(*found[i], expected);
      } else if (asked[from + i].empty()) {
        ASSERT_NE(found[i], nullptr);
        EXPECT_EQ(*found[i], TRegionSet{1} << 4);
      } else {
        EXPECT_EQ(found[i], nullptr);
      }
    }
  }
}

TEST(WineNameTableTest, BatchesOfAddsAreAddsOneByOne) {
  TWineNameTable batched, single;
  batched.Reserve(100);
  std::vector<std::string> names;
  std::vector<TRegionSet> regions;
  for (int number = 0; number < 100; ++number) {
    names.push_back(Name(number % 30));  // names repeat within a batch
    regions.push_back(TRegionSet{1} << (number % 21));
    single.Add(names.back(), regions.back());
  }
  for (size_t from = 0; from < names.size(); from += TWineNameTable::kBatch) {
    const size_t count = std::min(TWineNameTable::kBatch, names.size() - from);
    std::vector<std::string_view> views(names.begin() + static_cast<long>(from),
                                        names.begin() + static_cast<long>(from + count));
    batched.AddAll(views, {regions.data() + from, count});
  }
  ASSERT_EQ(batched.Size(), 30u);
  for (int number = 0; number < 30; ++number) {
    ASSERT_NE(batched.Find(Name(number)), nullptr);
    EXPECT_EQ(*batched.Find(Name(number)), *single.Find(Name(number)));
  }
}

}  // namespace
}  // namespace talvesco
