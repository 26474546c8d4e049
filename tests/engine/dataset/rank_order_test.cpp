// Filtered lists sorted by the entries' ranks in the index order: over random
// tables with many equal keys, and random edits, insertions, deletions,
// changes taken back, saves and discards between rebuilds, every rebuilt
// visible list must be the one the plain sort of the same entries gives, ties
// included. Among the rebuilds, a text is
// typed and deleted letter by letter as the find box announces it
// (HintFilterStep), so that rebuilds narrow or take back earlier lists: some
// words through a test of the fixture's own, others through the find box's
// handler with its test described, which the dataset runs over its packed
// copy of the field (at the start or anywhere, regarding case and accents or
// not, with a filter expression beside it or not).
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/find_filter.h"
#include "find_reference.h"
#include "store/record_data.h"
#include "store/record_sort.h"
#include "support/literal_sort.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

const std::vector<TFieldDef> kFields = {{"ID", TDataType::Integer},
                                        {"G", TDataType::Integer},
                                        {"T", TDataType::String, 40},
                                        {"S", TDataType::String, 6},
                                        {"D", TDataType::Float}};

// Long texts share their first sixteen bytes, so ties are settled by the
// texts; short ones differ in case only. Some carry accents and letters that
// fold into two (Windows-1252: \xE0 a grave, \xC0 A grave, \xDF sharp s,
// \x8C OE).
const char* const kLongTexts[] = {"",
                                  "Barolo Riserva di Serralunga",
                                  "Barolo Riserva di Serralunga d'Alba",
                                  "Barolo Riserva di Monforte",
                                  "barolo riserva di monforte",
                                  "Gavi",
                                  "Ros\xE0 d'\xC0sti Stra\xDF" "e",
                                  "ROSA D'ASTI \x8Cil"};
const char* const kShortTexts[] = {"", "a", "A", "b", "ab", "Ab", "\xE0" "b", "\xC0"};
const double kDoubles[] = {-1.5, 0, 2, 2, 0.25};
const char* const kOrders[] = {"T", "G;T", "S;G", "D;T", "T;S;D", "G", "S"};

class RankOrderTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    rng_.seed(static_cast<unsigned>(GetParam()));
    std::vector<std::vector<Variant>> values;
    // Some tables are long enough for equal keys to be ranked by their groups.
    const int count = Random(0, 3) == 0 ? Random(0, 4) : Random(0, 3) == 0 ? Random(256, 600)
                                                                          : Random(20, 200);
    for (int id = 1; id <= count; ++id)
      values.push_back({id, Random(0, 3), Variant(kLongTexts[Random(0, 7)]),
                        Variant(kShortTexts[Random(0, 7)]), kDoubles[Random(0, 4)]});
    nextId_ = count + 1;
    table_ = std::make_unique<TestTable>("Table1", TableStream(kFields, values));
    table_->setIndexFieldNames(kOrders[Random(0, 6)]);
    table_->Open();
  }

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // Entries pass by their ID, so that an entry keeps its verdict through edits.
  void FilterBy(int modulus, int remainder) {
    table_->filter = [this, modulus, remainder](TRecordEntry& entry) {
      const int32_t id = LoadSlot<int32_t>(entry.data + table_->Store()->FieldAt(0)->offset);
      return id % modulus == remainder;
    };
  }

  // A word's letters go either through the fixture's own test or through the
  // find box's, chosen when a word starts.
  void Type(const std::string& text) {
    if (typed_.empty()) byFindBox_ = Random(0, 1) == 1;
    if (byFindBox_)
      TypeInFindBox(text);
    else
      TypeOwnTest(text);
  }

  // Entries pass when T holds the text typed, in any case; the rebuild is
  // announced as the find box does: a text typed on narrows the last one.
  void TypeOwnTest(const std::string& text) {
    const std::string last = typed_;
    typed_ = text;
    const bool narrows = !last.empty() && text.size() > last.size() && text.starts_with(last);
    table_->filter = [this, text](TRecordEntry& entry) {
      const char* chars = StoredChars(*table_->Store()->FieldAt(2), entry.data);
      std::string lower = chars != nullptr ? chars : "";
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      return lower.find(text) != std::string::npos;
    };
    table_->HintFilterStep("T:" + text, narrows ? "T:" + last : "", nullptr);
    table_->RebuildVisibleList(true);
  }

  // As the find box does it: its handler installed, the rebuild announced
  // with the handler's test described, the dataset filtered.
  void TypeInFindBox(const std::string& text) {
    const std::string last = typed_;
    typed_ = text;
    findTest_.text = text;
    const bool narrows = !last.empty() && text.size() > last.size() && text.starts_with(last);
    const auto key = [this](const std::string& typed) {
      return findTest_.fieldName + (findTest_.anywhere ? "A" : "F") +
             (findTest_.ignoreCase ? "C" : "c") + (findTest_.ignoreAccents ? "E" : "e") + typed;
    };
    table_->filter = nullptr;
    installed_ = findTest_;
    table_->OnFilterRecord = [finder = std::make_shared<TFindFilter>(findTest_),
                              field = findTest_.fieldName](TDataSet& dataSet, bool& accept) {
      accept = finder->Matches(dataSet.FieldByName(field));
    };
    table_->HintFilterStep(key(text), narrows ? key(last) : "", &findTest_);
    table_->setFiltered(true);
  }

  // New options for the find box, as a user sets them between keystrokes.
  void ChooseFindOptions() {
    findTest_.fieldName = Random(0, 2) == 0 ? "S" : "T";
    findTest_.anywhere = Random(0, 3) != 0;
    findTest_.ignoreCase = Random(0, 2) != 0;
    findTest_.ignoreAccents = Random(0, 1) == 1;
  }

  // What the dataset's own filter keeps while filtered: the expression, then
  // the handler last installed.
  bool DatasetFilterKeeps(const TRecordEntry& entry) const {
    const TRuduvCursor& store = *table_->Store();
    if (withExpression_ &&
        LoadSlot<int32_t>(entry.data + store.DescriptorByName("G")->offset) <= 1)
      return false;
    if (!installed_) return true;
    const char* chars = StoredChars(*store.DescriptorByName(installed_->fieldName), entry.data);
    return PlainFinds(*installed_, chars != nullptr ? chars : "");
  }

  void SetExpression(bool on) {
    withExpression_ = on;
    table_->setFilter(on ? "G > 1" : "");
  }
  // The live entries that pass, in store order, sorted by the scheme as written.
  std::vector<TRecordEntry*> Expected() {
    std::vector<TRecordEntry*> list;
    for (TRecordEntry* entry : table_->Store()->Entries()) {
      if (entry->status == esDeleted || entry->status == esPurged) continue;
      if (table_->filter ? !table_->filter(*entry)
                         : table_->Filtered() && !DatasetFilterKeeps(*entry))
        continue;
      list.push_back(entry);
    }
    TSortContext context;
    context.fields = table_->Key(kkIndex).storeFields;
    context.caseInsensitive = table_->SortOptions().Contains(vsoCaseInsensitive);
    context.descending = table_->SortOptions().Contains(vsoDescendSort);
    if (!context.fields.empty()) LiteralSort(list, context);
    return list;
  }

  void SetValues() {
    table_->FieldByName("G").setAsInteger(Random(0, 3));
    table_->FieldByName("T").setAsString(kLongTexts[Random(0, 7)]);
    if (Random(0, 1) == 1) table_->FieldByName("S").setAsString(kShortTexts[Random(0, 7)]);
    if (Random(0, 1) == 1) table_->FieldByName("D").setAsFloat(kDoubles[Random(0, 4)]);
  }

  void GoToSomeRecord() { table_->setRecNo(Random(1, table_->RecordCount())); }

  // One random step; a rebuild is then checked against the plain sort. A
  // change places its record without sorting the rest again, so the list is
  // checked at the next rebuild.
  void RandomStep() {
    switch (Random(0, 16)) {
      case 0: {
        const std::string order = kOrders[Random(0, 6)];
        // The same text rebuilds nothing.
        if (order == table_->IndexFieldNames()) table_->RebuildVisibleList(true);
        table_->setIndexFieldNames(order);
        break;
      }
      case 1:
        table_->setSortOptions(Random(0, 2) == 0   ? TRuduvSortOptions{vsoDescendSort}
                               : Random(0, 3) == 0 ? TRuduvSortOptions{vsoCaseInsensitive}
                                                   : TRuduvSortOptions{});
        break;
      case 2:
        table_->filter = nullptr;
        table_->OnFilterRecord = nullptr;
        installed_.reset();
        if (Random(0, 1) == 1) table_->setFiltered(false);
        table_->RebuildVisibleList(true);
        break;
      case 3:
      case 4:
        FilterBy(Random(1, 4), Random(0, 1));
        table_->RebuildVisibleList(true);
        break;
      case 5:
        if (table_->IsEmpty()) return;
        GoToSomeRecord();
        table_->Edit();
        SetValues();
        table_->Post();
        return;
      case 6:
        table_->Append();
        table_->FieldByName("ID").setAsInteger(nextId_++);
        SetValues();
        table_->Post();
        return;
      case 7:
        if (table_->IsEmpty()) return;
        GoToSomeRecord();
        table_->Delete();
        return;
      case 8: {
        const std::vector<TRecordEntry*> deleted = table_->DeletedRecords();
        if (deleted.empty()) return;
        table_->RestoreDeletedRecord(
            deleted[static_cast<size_t>(Random(0, static_cast<int>(deleted.size()) - 1))]);
        return;
      }
      case 9:
        if (table_->IsEmpty()) return;
        GoToSomeRecord();
        table_->RevertRecord();
        return;
      case 10:
      case 11:
      case 12:
        Type(typed_ + "abdilorsu' \xE0\xC0\xDF"[Random(0, 13)]);
        break;
      case 13:
        if (typed_.empty()) return;
        Type(typed_.substr(0, typed_.size() - 1));
        break;
      case 14:
        ChooseFindOptions();
        if (!byFindBox_ || typed_.empty()) return;
        TypeInFindBox(typed_);
        break;
      case 15:
        SetExpression(!withExpression_);
        break;
      case 16:
        // A save or a discard: its rebuild keeps nothing for the next ones.
        if (Random(0, 1) == 0)
          table_->MarkSaved();
        else
          table_->DiscardChanges();
        break;
    }
    ASSERT_EQ(table_->VisibleList(), Expected())
        << "order " << table_->IndexFieldNames() << ", step " << step_;
  }

  ScopedLocale locale_{"it_IT"};
  std::mt19937 rng_;
  std::unique_ptr<TestTable> table_;
  int nextId_ = 1;
  int step_ = 0;
  std::string typed_;
  bool byFindBox_ = false;
  TFindTest findTest_{"T", "", true, true, false};
  // The test of the handler the dataset has, if any.
  std::optional<TFindTest> installed_;
  bool withExpression_ = false;
};

TEST_P(RankOrderTest, FilteredListsSortAsThePlainSort) {
  for (step_ = 0; step_ < 200 && !HasFatalFailure(); ++step_) RandomStep();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RankOrderTest, ::testing::Range(1, 61));

// The ranks of a sorted list: equal keys share one, and they grow with the order.
TEST(SortEntriesRankedTest, EqualKeysShareARankAndRanksFollowTheOrder) {
  ScopedLocale locale("it_IT");
  std::vector<std::vector<Variant>> values;
  for (const char* text : {"Gavi", "Barolo Riserva di Serralunga", "Gavi", "",
                           "Barolo Riserva di Serralunga d'Alba", "Barolo Riserva di Serralunga"})
    values.push_back({1, 0, Variant(text), Variant(""), 0.0});
  TestTable table("Table1", TableStream(kFields, values));
  table.Open();
  std::vector<TRecordEntry*> list = table.VisibleList();
  const std::vector<TRecordEntry*> before = list;
  TSortContext context;
  context.fields = {table.Store()->DescriptorByName("T")};
  std::vector<uint32_t> ranks;
  ASSERT_TRUE(SortEntriesRanked(list, context, ranks));
  EXPECT_EQ(ranks, (std::vector<uint32_t>{3, 1, 3, 0, 2, 1}));
  std::vector<TRecordEntry*> byRank = before;
  SortEntriesByRank(byRank, ranks);
  EXPECT_EQ(byRank, list);
  context.caseInsensitive = true;  // ordered by the collation: no ranks
  EXPECT_FALSE(SortEntriesRanked(list, context, ranks));
  EXPECT_TRUE(ranks.empty());
}

}  // namespace
}  // namespace ruduv::testing
