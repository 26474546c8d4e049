// A ranged dataset over a store large enough for its range index: whatever
// another dataset sharing the store edits, inserts, deletes, takes back,
// discards or saves between two moves of the range, the records in range are
// exactly those a walk over the whole store finds, in the index order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dataset/range_index.h"
#include "dataset/ruduv_table.h"
#include "format/byte_stream.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

constexpr int kWines = 40;
constexpr int kRecords = static_cast<int>(TRangeIndex::kMinEntries) + 500;

std::string Wine(int n) {
  return "Vino " + std::to_string(n);
}

class RangeIndexTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  RangeIndexTest() {
    std::vector<std::vector<Variant>> rows;
    for (int id = 0; id < kRecords; ++id)
      rows.push_back({Variant(Wine(id % kWines)), Variant(2000 + id % 7), Variant(id)});
    stream_ = TMemoryStream(TableStream({{"VINO", TDataType::String, 20},
                                         {"ANNATA", TDataType::SmallInt},
                                         {"ID", TDataType::Integer}},
                                        rows));
    ranged_.setLoadingStream(&stream_);
    ranged_.setLoadMode(lmStream);
    ranged_.setIndexFieldNames("VINO;ANNATA");
    ranged_.setRangeFieldNames("VINO");
    ranged_.Open();
    other_.setCloneDS(&ranged_);
    other_.Open();
  }

  // "VINO/ANNATA/ID" of the records the ranged dataset shows for `wine`.
  std::vector<std::string> Shown(const std::string& wine) {
    ranged_.SetRangeBounds(wine, wine);
    std::vector<std::string> shown;
    for (ranged_.First(); !ranged_.Eof(); ranged_.Next()) shown.push_back(Text(ranged_));
    return shown;
  }
  // The same from a walk over every record, in VINO;ANNATA order (ties by ID,
  // which the comparison sorts out).
  std::vector<std::string> Expected(const std::string& wine) {
    std::vector<std::string> all;
    for (other_.First(); !other_.Eof(); other_.Next())
      if (other_.FieldByName("VINO").AsString() == wine) all.push_back(Text(other_));
    return all;
  }
  static std::string Text(TRuduvTable& table) {
    return table.FieldByName("VINO").AsString() + "/" + table.FieldByName("ANNATA").AsString() +
           "/" + table.FieldByName("ID").AsString();
  }

  ScopedLocale locale_;
  TMemoryStream stream_;
  TRuduvTable ranged_{"Ranged"};
  TRuduvTable other_{"Other"};
};

TEST_P(RangeIndexTest, ShowsWhatAWalkOverTheStoreFinds) {
  std::mt19937 random(GetParam());
  const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  int nextId = kRecords;
  for (int step = 0; step < 120; ++step) {
    const int records = other_.RecordCount();
    switch (pick(8)) {
      case 0:
      case 1:
        other_.setRecNo(1 + pick(records));
        other_.Edit();
        other_.FieldByName("VINO").setAsString(Wine(pick(kWines + 3)));
        if (pick(2) == 0) other_.FieldByName("ANNATA").setAsInteger(1990 + pick(30));
        other_.Post();
        break;
      case 2:
        other_.Append();
        other_.FieldByName("VINO").setAsString(Wine(pick(kWines + 3)));
        other_.FieldByName("ANNATA").setAsInteger(2000 + pick(7));
        other_.FieldByName("ID").setAsInteger(nextId++);
        other_.Post();
        break;
      case 3:
        other_.setRecNo(1 + pick(records));
        other_.Delete();
        break;
      case 4:
        other_.setRecNo(1 + pick(records));
        other_.RevertRecord();
        break;
      case 5:
        if (pick(6) == 0) other_.DiscardChanges();
        break;
      case 6:
        if (pick(6) == 0) other_.MarkSaved();
        break;
      default:
        break;
    }
    // Tie order aside (the sort's own), the same records in the same order
    // of VINO;ANNATA.
    const std::string wine = Wine(pick(kWines + 3));
    std::vector<std::string> shown = Shown(wine);
    std::vector<std::string> expected = Expected(wine);
    ASSERT_EQ(shown.size(), expected.size()) << "step " << step << ", " << wine;
    for (size_t k = 1; k < shown.size(); ++k)
      ASSERT_LE(shown[k - 1].substr(0, shown[k - 1].rfind('/')),
                shown[k].substr(0, shown[k].rfind('/')));
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(shown, expected) << "step " << step << ", " << wine;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RangeIndexTest, ::testing::Range(1u, 9u));

}  // namespace
}  // namespace ruduv::testing
