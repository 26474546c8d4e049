/*
 * Fills a TRuduvCursor with random records whose keys repeat, then checks SortEntries,
 * SortEntriesRanked and SortEntriesByRank against LiteralSort, which fixes the expected order,
 * ties included. Every list starts from store_.Entries(), so equal results mean that equal keys
 * end up in the reference's order. The rank sort is also checked alone with made-up ranks, with
 * and without TEntryPlaces. The last tests check descending order and that NaN keys lose no entry.
 */
#include "store/record_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

#include "store/record_data.h"
#include "support/literal_sort.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::Buffer;

using testing::LiteralSort;

// Each test gets a fresh store_ with seven fields, S, T, N, D, M, B and R, described by
// MakeFields' specs.
class RecordSort : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::MakeFields(
        store_, {"XXX.S A", "XXX.T s40", "XXX.N i", "XXX.D f", "XXX.M m", "XXX.B b", "XXX.R 5"});
    // R compares by the right-aligned rule, so digit texts such as "9" and "10" order by length
    // first.
    store_.DescriptorByName("R")->rightAligned = 1;
  }

  // `count` records whose values come from small pools, so keys repeat.
  void Fill(int count, unsigned seed, bool withNaN = false) {
    // Texts around the eight and sixteen bytes that sort keys carry.
    static const char* const kTexts[] = {"",
                                         "a",
                                         "A",
                                         "b",
                                         "ab",
                                         "Ab",
                                         "abc",
                                         "abcdefgh",
                                         "abcdefghij",
                                         "abcdefghik",
                                         "Zeta",
                                         "alfa",
                                         "zeta",
                                         "abcdefghijklmno",
                                         "abcdefghijklmnop",
                                         "abcdefghijklmnopq",
                                         "abcdefghijklmnopr",
                                         "abcdefghijklmnopqrstuvwxyz"};
    // There are 18 texts. S draws from only the first 13, while T and M draw from all of them,
    // including those just under, at and over 16 characters.
    constexpr int kTextCount = static_cast<int>(std::size(kTexts));
    static const char* const kDigits[] = {"", "9", "10", "09", "100", "1"};
    std::mt19937 random(seed);
    // Returns 0 to n-1. Each call advances the generator, so the order of the calls fixes which
    // records a seed gives.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int k = 0; k < count; ++k) {
      Buffer buffer(store_);
      auto values = buffer.values();
      // Any value but 0 is true, and -0.0 equals 0.0: keys equal in
      // different bytes.
      const int booleans[] = {0, -1, 1};
      values.Text("S", kTexts[pick(13)]).Int("N", pick(7) - 3).Int("B", booleans[pick(3)]);
      // With withNaN, a quarter of the D values are NaN. Of the rest, one in ten is -0.0 and the
      // others run from -2.0 to 2.0 in steps of 0.5; for example, pick(9) = 1 gives -1.5.
      values.Real("D", withNaN && pick(4) == 0 ? std::numeric_limits<double>::quiet_NaN()
                       : pick(10) == 0        ? -0.0
                                              : (pick(9) - 4) * 0.5);
      values.Text("R", kDigits[pick(6)]);
      // T and M each stay absent one time in five.
      if (pick(5) != 0) values.Text("T", kTexts[pick(kTextCount)]);
      if (pick(5) != 0) values.Text("M", kTexts[pick(kTextCount)]);
      std::string reason;
      TRecordEntry* entry = nullptr;
      ASSERT_TRUE(store_.StoreRecord(buffer.data(), nullptr, reason, &entry));
      // A text of no characters that is there, as a file can hold it: it sorts
      // after a text that is not there.
      if (pick(6) == 0) {
        uint8_t* slot = entry->data + store_.DescriptorByName("T")->offset;
        store_.ReleaseValue(LoadText(slot));
        char* empty = store_.AllocValue(1);
        empty[0] = '\0';
        StoreText(slot, empty);
      }
    }
  }

  // The names are fields separated by ';'; an empty list gives no fields, so every entry ties.
  TSortContext Context(std::string_view names, bool caseInsensitive, bool descending) {
    TSortContext context;
    context.fields = store_.DescriptorList(names);
    context.caseInsensitive = caseInsensitive;
    context.descending = descending;
    return context;
  }

  TRuduvCursor store_;
};

TEST_F(RecordSort, SameOrderAsTheLiteralScheme) {
  testing::ScopedLocale locale("it_IT");
  struct Case {
    const char* names;
    bool caseInsensitive;
    bool descending;
  };
  const Case cases[] = {
      {"S", false, false},   {"S", false, true},   {"S", true, false},     {"T", false, false},
      {"T", true, true},     {"N", false, false},  {"N", false, true},     {"D", false, false},
      {"B;N", false, false}, {"S;N", false, true}, {"N;S;T", true, false}, {"R", false, false},
      {"R;S", false, true},  {"M", false, false},  {"M", true, false},     {"", false, false},
  };
  // Sizes 0 and 1 leave nothing to reorder. Each size gets its own seed, and the store is cleared
  // before each fill.
  const int sizes[] = {0, 1, 2, 3, 5, 17, 64, 1500};
  unsigned seed = 1;
  for (int size : sizes) {
    store_.ClearStore(false);
    Fill(size, seed++);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.names) + (c.caseInsensitive ? " ci" : "") +
                   (c.descending ? " desc" : "") + " size " + std::to_string(size));
      const TSortContext context = Context(c.names, c.caseInsensitive, c.descending);
      std::vector<TRecordEntry*> expected = store_.Entries();
      std::vector<TRecordEntry*> actual = store_.Entries();
      LiteralSort(expected, context);
      SortEntries(actual, context);
      ASSERT_EQ(actual, expected);
    }
  }
}

// Lists this long are sorted on two threads, and by ranks as well; keys that
// many entries share are ranked by their groups, varied ones by sorting them.
TEST_F(RecordSort, LongListsKeepTheOrderOfTheLiteralScheme) {
  Fill(70000, 99);
  for (const char* names : {"S", "T;N", "N;S", "B;D", "T;N;D;S;R"}) {
    for (bool descending : {false, true}) {
      SCOPED_TRACE(std::string(names) + (descending ? " desc" : ""));
      const TSortContext context = Context(names, false, descending);
      std::vector<TRecordEntry*> expected = store_.Entries();
      LiteralSort(expected, context);
      std::vector<TRecordEntry*> sorted = store_.Entries();
      SortEntries(sorted, context);
      ASSERT_EQ(sorted, expected);
      std::vector<TRecordEntry*> ranked = store_.Entries();
      std::vector<uint32_t> ranks;
      // Sorting a fresh list in store order by the returned ranks alone must give the same order
      // as the ranked sort itself.
      ASSERT_TRUE(SortEntriesRanked(ranked, context, ranks));
      ASSERT_EQ(ranked, expected);
      std::vector<TRecordEntry*> byRank = store_.Entries();
      SortEntriesByRank(byRank, ranks);
      ASSERT_EQ(byRank, expected);
    }
  }
}

// The sort by ranks partitions long stretches a block at a time and copies
// the order of runs of ties: every pattern of ties, at lengths around the
// blocks and the longest copied run, and on two threads, must give the
// scheme's order.
TEST(SortByRank, SameOrderAsTheLiteralScheme) {
  std::mt19937 random(7);
  const auto draw = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
  // The rank patterns are: few distinct values, values shared by about 50 or about 300 entries
  // each, nearly all distinct, all equal, rising every 7 entries, falling every 3, and rising then
  // falling.
  const std::vector<std::function<uint32_t(size_t, size_t)>> patterns = {
      [&](size_t, size_t) { return draw(3); },                   // a few ranks
      [&](size_t, size_t size) { return draw(static_cast<uint32_t>(size / 50 + 1)); },
      [&](size_t, size_t size) { return draw(static_cast<uint32_t>(size / 300 + 1)); },
      [&](size_t, size_t) { return draw(UINT32_MAX); },          // nearly all distinct
      [](size_t, size_t) { return 5u; },                         // all equal
      [](size_t k, size_t) { return static_cast<uint32_t>(k / 7); },            // ascending
      [](size_t k, size_t size) { return static_cast<uint32_t>(size - k) / 3; },  // descending
      [](size_t k, size_t size) { return static_cast<uint32_t>(std::min(k, size - k)); },
  };
  for (size_t size : {2, 255, 256, 257, 383, 384, 385, 1000, 1024, 1025, 4099, 70000}) {
    // The list is every other entry of a store, which a sort told their
    // places finds again there.
    std::vector<TRecordEntry> entries(2 * size);
    std::vector<TRecordEntry*> store(2 * size);
    for (size_t k = 0; k < store.size(); ++k) store[k] = &entries[k];
    std::vector<TRecordEntry*> original(size);
    std::vector<uint32_t> positions(size);
    for (size_t k = 0; k < size; ++k) {
      positions[k] = static_cast<uint32_t>(2 * k + 1);
      original[k] = store[positions[k]];
    }
    const TEntryPlaces places{store, positions};
    for (size_t p = 0; p < patterns.size(); ++p) {
      SCOPED_TRACE("size " + std::to_string(size) + ", pattern " + std::to_string(p));
      std::vector<uint32_t> ranks(size);
      for (size_t k = 0; k < size; ++k) ranks[k] = patterns[p](k, size);
      // Maps an entry back to its rank: entry 2k+1 divided by 2 gives k, so entry 7 reads
      // ranks[3].
      const auto rankOf = [&](const TRecordEntry* entry) {
        return ranks[static_cast<size_t>(entry - entries.data()) / 2];
      };
      std::vector<TRecordEntry*> expected = original;
      // The reference orders positions 0 to size-1 by rank alone. The tie order it yields is the
      // one SortEntriesByRank must match.
      LiteralSort(expected, 0, static_cast<int>(size) - 1,
                  [&](const TRecordEntry* a, const TRecordEntry* b) {
                    return rankOf(a) < rankOf(b) ? -1 : (rankOf(a) > rankOf(b) ? 1 : 0);
                  });
      std::vector<TRecordEntry*> sorted = original;
      SortEntriesByRank(sorted, ranks);
      ASSERT_EQ(sorted, expected);
      std::vector<TRecordEntry*> inPlace = original;
      // Passing places tells the sort each entry's position in store; the result must equal the
      // one without it.
      SortEntriesByRank(inPlace, ranks, &places);
      ASSERT_EQ(inPlace, expected);
    }
  }
}

TEST_F(RecordSort, DescendingReversesEveryField) {
  // Each pair of N and S values from 1 and 2 appears once, stored in an order that matches neither
  // the ascending nor the descending result.
  const int rows[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
  for (const auto& row : rows) {
    Buffer buffer(store_);
    buffer.values().Int("N", row[0]).Text("S", std::to_string(row[1]));
    std::string reason;
    ASSERT_TRUE(store_.StoreRecord(buffer.data(), nullptr, reason));
  }
  std::vector<TRecordEntry*> list = store_.Entries();
  SortEntries(list, Context("N;S", false, true));
  std::vector<std::string> order;
  for (TRecordEntry* entry : list) {
    testing::Values values(store_, entry->data);
    order.push_back(std::to_string(values.Int("N")) + values.Text("S"));
  }
  // Descending reverses S as well as N: within N = 2, "2" comes before "1".
  EXPECT_EQ(order, (std::vector<std::string>{"22", "21", "12", "11"}));
}

// NaNs make the comparison inconsistent; the sort must still end within the
// list and keep every entry.
TEST_F(RecordSort, NaNsNeverRunTheScansPastTheList) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    store_.ClearStore(false);
    // Sizes vary with the seed: seed 1 gives 37 records, and seed 9 gives 333 mod 300 = 33.
    Fill(static_cast<int>(seed * 37 % 300), seed, true);
    for (bool descending : {false, true}) {
      for (const char* names : {"D", "D;S"}) {
        std::vector<TRecordEntry*> list = store_.Entries();
        SortEntries(list, Context(names, false, descending));
        std::vector<TRecordEntry*> sorted = list, original = store_.Entries();
        // Ordering both lists by pointer value makes the check that the sorted list holds every
        // entry exactly once.
        std::sort(sorted.begin(), sorted.end());
        std::sort(original.begin(), original.end());
        ASSERT_EQ(sorted, original);
      }
    }
  }
}

}  // namespace
}  // namespace ruduv
