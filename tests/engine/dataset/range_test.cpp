// Ranges and master-detail links. Range bounds on fixed records; a model test
// that scrolls a master through its records and compares its detail with a
// plain join of the two tables; then the errors of the link and of ranges on
// closed datasets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "data/data_source.h"
#include "engine/data/memory_dataset.h"
#include "store/record_data.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// The first field of every table here is its Integer id.
std::vector<int> Ids(const TestTable& table) {
  std::vector<int> ids;
  for (const TRecordEntry* entry : table.VisibleList())
    ids.push_back(LoadSlot<int32_t>(entry->data + table.Store()->FieldAt(0)->offset));
  return ids;
}

Variant NullIfEmpty(const std::string& text) {
  return text.empty() ? Variant::Null() : Variant(text);
}

// --- Range bounds ----------------------------------------------------------------------

class RangeTest : public ::testing::Test {
 protected:
  // ID, K (Integer), T (SmallStr), NOTE (Memo).
  std::vector<uint8_t> Records() const {
    return TableStream(
        {{"ID", TDataType::Integer},
         {"K", TDataType::Integer},
         {"T", TDataType::String, 8},
         {"NOTE", TDataType::Memo}},
        {{1, 1, "a"}, {2, 2, "b"}, {3, 2, "c"}, {4, 3, Variant::Null()}, {5, 5, "e"}, {6, 2, "b"}});
  }

  ScopedLocale locale_{"it_IT"};
};

TEST_F(RangeTest, BoundsAreInclusiveAndCompareTheFieldsTheyHaveValuesFor) {
  const struct {
    const char* fields;
    const char* start;
    const char* end;
    std::vector<int> ids;
  } cases[] = {
      {"K", "2\t", "3\t", {2, 3, 4, 6}},
      {"K", "2", "2", {2, 3, 6}},
      {"k ; t", "2\tb\t", "2\tb\t", {2, 6}},
      {"K;T", "2\tb\t", "2\tc\t", {2, 3, 6}},
      {"K;T", "2\t", "2\t", {2, 3, 6}},    // T has no value in either bound
      {"K;T", "2\tc\t", "3\t\t", {3, 4}},  // the end bound compares an empty T
      {"T;K", "\t3\t", "\t3\t", {4}},      // an empty first value
      {"T", "\t", "\t", {4}},
      {"K", "abc\t", "0\t", {}},               // not a number: zero
      {"", "1\t", "1\t", {1, 2, 3, 4, 5, 6}},  // no range fields: everything
      {"K", "", "", {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " from '" + c.start + "' to '" + c.end + "'");
    TestTable table("Table1", Records());
    table.Open();
    table.setRangeFieldNames(c.fields);
    table.setRecNo(6);
    table.SetRangeBounds(c.start, c.end);
    EXPECT_TRUE(table.RangeActive());
    EXPECT_EQ(Ids(table), c.ids);
    if (!c.ids.empty()) {
      EXPECT_EQ(table.RecNo(), 1);
    }
    // Dropping the range shows every record and stays on the current one.
    const int current = c.ids.empty() ? 0 : static_cast<int>(table.FieldByName("ID").AsInteger());
    table.DropRangeBounds();
    EXPECT_EQ(Ids(table), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    if (current != 0) {
      EXPECT_EQ(table.FieldByName("ID").AsInteger(), current);
    }
  }
}

TEST_F(RangeTest, ARangeFollowsTheIndexOrderAndOutlivesARefresh) {
  TestTable table("Table1", Records());
  table.setIndexFieldNames("T");
  table.setSortOptions({vsoDescendSort});
  table.setRangeFieldNames("K");
  table.Open();
  const auto sortedIds = [&table] {
    std::vector<int> ids = Ids(table);
    std::sort(ids.begin() + (ids.empty() ? 0 : 1), ids.end());
    return ids;
  };
  table.SetRangeBounds("2\t", "2\t");
  EXPECT_EQ(sortedIds(), (std::vector<int>{3, 2, 6}));  // "c", then the two "b"
  table.Refresh();
  EXPECT_TRUE(table.RangeActive());
  EXPECT_EQ(sortedIds(), (std::vector<int>{3, 2, 6}));
  // Every open starts without a range.
  table.Close();
  table.Open();
  EXPECT_FALSE(table.RangeActive());
  EXPECT_EQ(table.RecordCount(), 6);
}

TEST_F(RangeTest, NewRangeFieldsStartWithEmptyBounds) {
  TestTable table("Table1", Records());
  table.setRangeFieldNames("T");
  table.Open();
  table.ApplyRangeBounds();  // the bounds made at open: an empty T
  EXPECT_EQ(Ids(table), (std::vector<int>{4}));
  table.SetRangeBounds("2\t", "2\t");  // over T: a text "2"
  EXPECT_EQ(Ids(table), (std::vector<int>{}));
  table.setRangeFieldNames("K");  // emptied bounds over K: zero
  table.RebuildVisibleList(true);
  EXPECT_EQ(Ids(table), (std::vector<int>{}));
  table.SetRangeBounds("5\t", "9\t");
  EXPECT_EQ(Ids(table), (std::vector<int>{5}));
}

TEST_F(RangeTest, RangesNeedAnOpenDataset) {
  TestTable table("Table1", Records());
  table.setRangeFieldNames("K");
  table.SetRangeBounds("1\t", "1\t");  // closed: nothing happens
  EXPECT_FALSE(table.RangeActive());
  for (const auto& operation :
       {&VEziviRavazez::ApplyRangeBounds, &VEziviRavazez::DropRangeBounds}) {
    try {
      (table.*operation)();
      ADD_FAILURE() << "no error";
    } catch (const ERuduvError& e) {
      EXPECT_STREQ(e.what(), "Table1: Cannot do this operation on closed dataset");
    }
  }
  table.setRangeFieldNames("NOTE");
  try {
    table.Open();
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Table1: There are calc or BLOB fields in list of key fields");
  }
  EXPECT_FALSE(table.Active());
  table.setRangeFieldNames("K");
  table.Open();
  EXPECT_THROW(table.setRangeFieldNames("NOPE"), ERuduvError);
}

// --- Master and detail against a join ----------------------------------------------------------

struct MasterRow {
  int id;
  int a;
  std::string b;
};

struct DetailRow {
  int id;
  int ra;
  std::string rb;
};

class MasterDetailModelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    rng_.seed(static_cast<unsigned>(GetParam()));
    std::vector<std::vector<Variant>> values;
    const int masters = Random(0, 6) == 0 ? 0 : Random(1, 12);
    for (int k = 1; k <= masters; ++k) {
      master_rows_.push_back({k, Random(0, 3), Pick({"", "x", "y"})});
      values.push_back({k, master_rows_.back().a, NullIfEmpty(master_rows_.back().b)});
    }
    master_ = std::make_unique<TestTable>("Master", TableStream({{"MID", TDataType::Integer},
                                                                 {"A", TDataType::Integer},
                                                                 {"B", TDataType::String, 4}},
                                                                values));
    values.clear();
    const int details = Random(0, 40);
    for (int k = 1; k <= details; ++k) {
      detail_rows_.push_back({k, Random(0, 4), Pick({"", "x", "y", "z"})});
      values.push_back({k, detail_rows_.back().ra, NullIfEmpty(detail_rows_.back().rb)});
    }
    detail_ = std::make_unique<TestTable>("Detail", TableStream({{"DID", TDataType::Integer},
                                                                 {"RA", TDataType::Integer},
                                                                 {"RB", TDataType::String, 4}},
                                                                values));
    // One and two fields, a master list longer than the range list, and no
    // range fields at all.
    const struct {
      const char* masterFields;
      const char* rangeFields;
      int compared;
    } links[] = {{"A", "RA", 1},        {"A;B", "RA;RB", 2}, {"B", "RB", 1},
                 {"b;a", "rb ; ra", 2}, {"A;B", "RA", 1},    {"A", "", 0}};
    const auto& link = links[Random(0, 5)];
    compared_ = link.compared;
    masterFields_ = UpperList(link.masterFields);
    rangeFields_ = UpperList(link.rangeFields);
    // Without an order the detail shows store order, which is DID order.
    if (Random(0, 1) == 1) {
      detail_->setIndexFieldNames("DID");
      descending_ = Random(0, 1) == 1;
      if (descending_) detail_->setSortOptions({vsoDescendSort});
    }
    source_.setDataSet(master_.get());
    // Linked before or after the two open.
    const bool linkFirst = Random(0, 1) == 1;
    if (linkFirst) Link(link.masterFields, link.rangeFields);
    master_->Open();
    detail_->Open();
    if (!linkFirst) Link(link.masterFields, link.rangeFields);
  }

  void Link(const char* masterFields, const char* rangeFields) {
    detail_->setMasterSource(&source_);
    detail_->setRangeFieldNames(rangeFields);
    detail_->setMasterFields(masterFields);
  }

  static std::vector<std::string> UpperList(const std::string& list) {
    std::vector<std::string> names;
    std::string name;
    for (char c : list + ";") {
      if (c == ';') {
        if (!name.empty()) names.push_back(name);
        name.clear();
      } else if (c != ' ') {
        name += static_cast<char>(std::toupper(c));
      }
    }
    return names;
  }

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  std::string Pick(std::initializer_list<const char*> items) {
    return items.begin()[Random(0, static_cast<int>(items.size()) - 1)];
  }

  // The detail records that the join gives for the master's current record,
  // in the detail's order (store order, which is DID order, or its reverse).
  std::vector<int> Join() const {
    std::vector<int> ids;
    // An empty master gives empty values: zero and the empty text.
    static const MasterRow kEmpty{0, 0, ""};
    const MasterRow* master = nullptr;
    if (master_->Active())
      master =
          master_->IsEmpty()
              ? &kEmpty
              : &master_rows_[static_cast<size_t>(master_->FieldByName("MID").AsInteger() - 1)];
    for (const DetailRow& row : detail_rows_) {
      bool inside = true;
      for (int k = 0; k < compared_ && master != nullptr; ++k) {
        const std::string& masterField = masterFields_[static_cast<size_t>(k)];
        const std::string& rangeField = rangeFields_[static_cast<size_t>(k)];
        // Both texts of a field pair are read by the other's type: A with RA
        // and B with RB only.
        if (masterField == "A") inside = inside && rangeField == "RA" && row.ra == master->a;
        if (masterField == "B") inside = inside && rangeField == "RB" && row.rb == master->b;
      }
      if (inside) ids.push_back(row.id);
    }
    if (descending_) std::reverse(ids.begin(), ids.end());
    return ids;
  }

  void Check(const std::string& what) {
    SCOPED_TRACE(what);
    const std::vector<int> expected = Join();
    ASSERT_EQ(Ids(*detail_), expected);
    if (expected.empty()) {
      EXPECT_TRUE(detail_->IsEmpty());
    } else {
      EXPECT_EQ(detail_->RecNo(), 1);
      EXPECT_EQ(detail_->FieldByName("DID").AsInteger(), expected.front());
    }
  }

  ScopedLocale locale_{"it_IT"};
  std::mt19937 rng_;
  std::vector<MasterRow> master_rows_;
  std::vector<DetailRow> detail_rows_;
  std::unique_ptr<TestTable> master_;
  std::unique_ptr<TestTable> detail_;
  TDataSource source_;
  std::vector<std::string> masterFields_;
  std::vector<std::string> rangeFields_;
  int compared_ = 0;
  bool descending_ = false;
};

TEST_P(MasterDetailModelTest, TheDetailShowsTheJoinOfTheMastersCurrentRecord) {
  Check("open");
  // Through every master record and back.
  master_->First();
  Check("First");
  while (!master_->Eof() && !HasFatalFailure()) {
    master_->Next();
    Check("Next to " + std::to_string(master_->RecNo()));
  }
  master_->Last();
  Check("Last");
  while (!master_->Bof() && !HasFatalFailure()) {
    master_->Prior();
    Check("Prior to " + std::to_string(master_->RecNo()));
  }
  const int count = static_cast<int>(master_rows_.size());
  for (int k = 0; k < 30 && !HasFatalFailure(); ++k) {
    if (Random(0, 1) == 0 && count > 0) {
      const int recNo = Random(0, count + 1);
      master_->setRecNo(recNo);
      Check("RecNo " + std::to_string(recNo));
    } else {
      const int distance = Random(-4, 4);
      master_->MoveBy(distance);
      Check("MoveBy " + std::to_string(distance));
    }
  }
  // Closing the master drops the range; opening it follows it again.
  master_->Close();
  EXPECT_FALSE(detail_->RangeActive());
  EXPECT_EQ(detail_->RecordCount(), static_cast<int>(detail_rows_.size()));
  master_->Open();
  Check("master opened again");
  detail_->setMasterSource(nullptr);
  EXPECT_EQ(detail_->RecordCount(), static_cast<int>(detail_rows_.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, MasterDetailModelTest, ::testing::Range(1, 61));

// --- The link's errors
// ----------------------------------------------------------------------------

class MasterLinkTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> Stream() const {
    return TableStream({{"ID", TDataType::Integer}, {"A", TDataType::Integer}}, {{1, 1}, {2, 2}});
  }

  ScopedLocale locale_{"it_IT"};
};

TEST_F(MasterLinkTest, AChainOfMastersMustNotLeadBack) {
  TestTable first("Table1", Stream());
  TestTable second("Table2", Stream());
  TDataSource firstSource;
  TDataSource secondSource;
  firstSource.setDataSet(&first);
  secondSource.setDataSet(&second);
  const auto circular = [](TestTable& table, TDataSource* source) {
    try {
      table.setMasterSource(source);
      ADD_FAILURE() << "no error";
    } catch (const ERuduvError& e) {
      EXPECT_EQ(e.what(), table.Name() + ": Circular data link");
    }
  };
  circular(first, &firstSource);
  EXPECT_EQ(first.MasterSource(), nullptr);
  second.setMasterSource(&firstSource);
  circular(first, &secondSource);
  EXPECT_EQ(first.MasterSource(), nullptr);
  EXPECT_EQ(second.MasterSource(), &firstSource);
}

TEST_F(MasterLinkTest, OnlyTheEnginesDatasetsCanBeMasters) {
  TMemoryDataSet other("Memory", {{"A", TDataType::Integer}});
  TDataSource source;
  source.setDataSet(&other);
  TestTable detail("Table2", Stream());
  try {
    detail.setMasterSource(&source);
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(),
                 "Table2: Use only VEziviRavazez descendants for master-detail relationship");
  }
  EXPECT_EQ(detail.MasterSource(), &source);  // attached all the same
}

TEST_F(MasterLinkTest, MasterFieldsMustBeFieldsOfTheMaster) {
  TestTable master("Table1", Stream());
  TestTable detail("Table2", Stream());
  TDataSource source;
  source.setDataSet(&master);
  master.Open();
  detail.setMasterSource(&source);
  detail.setRangeFieldNames("A");
  detail.Open();
  try {
    detail.setMasterFields("NOPE");
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Table1: Field 'NOPE' not found");
  }
  EXPECT_EQ(detail.MasterFields(), "NOPE");
  EXPECT_EQ(detail.RecordCount(), 2);
  // A text that differs only in case is a new one.
  detail.setMasterFields("a");
  EXPECT_EQ(Ids(detail), (std::vector<int>{1}));
  master.Next();
  EXPECT_EQ(Ids(detail), (std::vector<int>{2}));
}

TEST_F(MasterLinkTest, ADetailFollowsItsMasterThroughEdits) {
  TestTable master("Table1", Stream());
  TestTable detail("Table2", TableStream({{"ID", TDataType::Integer}, {"A", TDataType::Integer}},
                                         {{10, 1}, {20, 2}, {30, 2}}));
  TDataSource source;
  source.setDataSet(&master);
  master.Open();
  detail.setMasterSource(&source);
  detail.setRangeFieldNames("A");
  detail.setMasterFields("A");
  detail.Open();
  ASSERT_EQ(Ids(detail), (std::vector<int>{10}));

  // A new detail record takes the master's value in its range field.
  detail.Append();
  EXPECT_EQ(detail.FieldByName("A").AsInteger(), 1);
  detail.FieldByName("ID").setAsInteger(11);
  // Moving the master first posts the detail's modified record.
  master.Next();
  EXPECT_EQ(detail.State(), dsBrowse);
  EXPECT_EQ(Ids(detail), (std::vector<int>{20, 30}));
  master.Prior();
  EXPECT_EQ(Ids(detail), (std::vector<int>{10, 11}));

  // Editing the master's field moves the detail to the records of the new value.
  master.Edit();
  master.FieldByName("A").setAsInteger(2);
  EXPECT_EQ(Ids(detail), (std::vector<int>{20, 30}));
  master.Cancel();
  EXPECT_EQ(Ids(detail), (std::vector<int>{10, 11}));
}

}  // namespace
}  // namespace ruduv::testing
