// TVisibleList: the collection of a rebuild and its sort, whose ranks never
// outlive what they were worked out for, and the list's changes between
// rebuilds. Every sort is checked against the quicksort of the same entries
// by their keys, which the ranks must reproduce exactly, ties included.
#include "dataset/visible_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include "store/record_data.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::Buffer;

class VisibleList : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::MakeFields(store_, {"XXX.N i", "XXX.T 3"});
    std::mt19937 random(7);
    for (int k = 0; k < 300; ++k) Add(static_cast<int>(random() % 40), std::to_string(k % 12));
    store_.AcceptAll();
    // Some deleted, one purged: neither is collected.
    std::string reason;
    for (int k : {5, 17, 42}) ASSERT_TRUE(store_.MarkDeleted(store_.EntryAt(k), reason));
    ASSERT_TRUE(store_.MarkDeleted(Add(1, "x"), reason));
    order_.fields = {Field("N")};
  }

  TRuduvField* Field(const char* name) { return store_.DescriptorByName(name); }

  TRecordEntry* Add(int n, const std::string& t) {
    Buffer buffer(store_);
    buffer.values().Int("N", n).Text("T", t);
    std::string reason;
    TRecordEntry* entry = nullptr;
    EXPECT_TRUE(store_.StoreRecord(buffer.data(), nullptr, reason, &entry));
    return entry;
  }

  void SetN(TRecordEntry* entry, int n) {
    Buffer buffer(store_);
    store_.CopyRecordData(entry->data, buffer.data());
    buffer.values().Int("N", n);
    std::string reason;
    ASSERT_TRUE(store_.StoreRecord(buffer.data(), entry, reason));
  }

  // The live entries that `keep` accepts, in store order.
  template <class Keep>
  std::vector<TRecordEntry*> Live(Keep keep) {
    std::vector<TRecordEntry*> live;
    for (TRecordEntry* entry : store_.Entries())
      if (entry->status != esDeleted && entry->status != esPurged && keep(*entry))
        live.push_back(entry);
    return live;
  }

  // Collects and sorts with `keep`, and checks the list against the quicksort
  // of the same entries.
  template <class Keep>
  void Rebuild(Keep keep) {
    list_.Collect(
        store_, [](const TRecordEntry&) {}, keep);
    std::vector<TRecordEntry*> expected = Live(keep);
    ASSERT_EQ(list_.Entries(), expected);  // collected in store order
    list_.Sort(store_, order_);
    SortEntries(expected, order_);
    ASSERT_EQ(list_.Entries(), expected);
    EXPECT_TRUE(list_.Sorted());
  }

  int N(const TRecordEntry* entry) { return LoadSlot<int32_t>(entry->data + Field("N")->offset); }

  testing::ScopedLocale locale_;
  TRuduvCursor store_;
  TSortContext order_;
  TVisibleList list_;
};

const auto kAll = [](const TRecordEntry&) { return true; };

TEST_F(VisibleList, SortsByRanksAsByKeysWhileTheyHold) {
  Rebuild(kAll);  // works the ranks out
  const auto third = [this](const TRecordEntry& entry) { return N(&entry) % 3 == 0; };
  Rebuild(third);
  Rebuild(kAll);  // the ranked list as it stands
  Rebuild(third);
}

TEST_F(VisibleList, RanksDoNotOutliveWhatTheyWereWorkedOutFor) {
  const auto half = [this](const TRecordEntry& entry) { return N(&entry) < 20; };
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a value", [this] { SetN(store_.EntryAt(0), 3); }},
      {"a new record", [this] { Add(2, "n"); }},
      {"the direction", [this] { order_.descending = true; }},
      {"the fields",
       [this] {
         order_.fields = {Field("T"), Field("N")};
       }},
      {"an alignment",
       [this] {
         order_.fields = {Field("T")};
         Rebuild(kAll);
         Field("T")->rightAligned = 1;  // '9' before '10' from now on
         list_.ForgetRanks();
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Rebuild(kAll);
    change.make();
    Rebuild(half);
    Rebuild(kAll);
  }
}

// A rebuild that spares nothing builds its list over the one it replaces,
// after its pass: the ranks it works out, and those it finds, sort as before.
TEST_F(VisibleList, ARebuildThatSparesNothingBuildsTheSameList) {
  const auto third = [this](const TRecordEntry& entry) { return N(&entry) % 3 == 0; };
  Rebuild(kAll);                   // the list is the ranked order
  list_.SpareNothingNext(store_);  // the ranks hold: kept
  Rebuild(third);                  // over the ranked order
  Rebuild(kAll);
  SetN(store_.EntryAt(0), 7);
  list_.SpareNothingNext(store_);  // they do not: worked out again, not copied
  Rebuild(kAll);
  Rebuild(third);  // the ranked order kept aside
  list_.SpareNothingNext(store_);
  Rebuild(kAll);
  list_.SpareNothingNext(store_);
  Rebuild(third);  // over the ranked order, which was the list
  Rebuild(kAll);
}

TEST_F(VisibleList, AFailedCollectionLeavesTheListAsItWas) {
  for (bool spareNothing : {false, true}) {
    SCOPED_TRACE(spareNothing ? "sparing nothing" : "keeping a spare");
    Rebuild(kAll);
    const std::vector<TRecordEntry*> before = list_.Entries();
    int tested = 0;
    const auto failing = [&](const TRecordEntry&) {
      if (++tested == 10) throw std::runtime_error("handler");
      return true;
    };
    if (spareNothing) list_.SpareNothingNext(store_);
    EXPECT_THROW(list_.Collect(
                     store_, [](const TRecordEntry&) {}, failing),
                 std::runtime_error);
    EXPECT_EQ(list_.Entries(), before);
    Rebuild(kAll);  // and the next rebuild is whole
  }
}

TEST_F(VisibleList, ARecordGoesBackWhereTheOrderPutsIt) {
  const auto odd = [this](const TRecordEntry& entry) { return N(&entry) % 2 == 1; };
  TRecordEntry* entry = Add(11, "e");
  for (const bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "sorted" : "out of order");
    Rebuild(odd);  // holds the new record too
    const int at = list_.IndexOf(entry, 0);
    ASSERT_GE(at, 0);
    list_.RemoveAt(static_cast<size_t>(at));
    list_.setSorted(sorted);
    const size_t position = list_.PositionInOrder(*entry, store_, order_);
    // After the records of equal keys, before the first that sorts after.
    ASSERT_GT(position, 0u);
    EXPECT_EQ(N(list_.At(position - 1)), 11);
    if (position < list_.Size()) EXPECT_GT(N(list_.At(position)), 11);
  }
  // Without an order the list keeps the store's: back among the records
  // stored before and after it.
  list_.Collect(
      store_, [](const TRecordEntry&) {}, odd);
  const size_t middle = list_.Size() / 2;
  TRecordEntry* stored = list_.At(middle);
  list_.RemoveAt(middle);
  EXPECT_EQ(list_.PositionInOrder(*stored, store_, TSortContext{}), middle);
}

TEST_F(VisibleList, FindsEntriesFromAnyHintAndDropsPurgedOnes) {
  Rebuild(kAll);
  const int count = static_cast<int>(list_.Size());
  for (const int hint : {-5, 0, count / 2, count - 1, count + 5}) {
    SCOPED_TRACE(hint);
    for (const int k : {0, 1, count / 3, count - 1})
      EXPECT_EQ(list_.IndexOf(list_.At(static_cast<size_t>(k)), hint), k);
    EXPECT_EQ(list_.IndexOf(store_.EntryAt(5), hint), -1);  // deleted: not listed
  }
  EXPECT_FALSE(list_.RemovePurged());
  TRecordEntry* inserted = Add(7, "p");
  list_.Append(inserted);
  std::string reason;
  ASSERT_TRUE(store_.MarkDeleted(inserted, reason));  // purged at once
  EXPECT_TRUE(list_.RemovePurged());
  EXPECT_EQ(static_cast<int>(list_.Size()), count);
  EXPECT_EQ(list_.IndexOf(inserted, 0), -1);
}

}  // namespace
}  // namespace ruduv
