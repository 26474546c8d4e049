// The find box's field packed and folded: every search, whole or among some
// entries, finds what the plain test finds in each stored text, under every
// folding; texts are never found across their ends, entries that are not
// live never; and the column follows the store's changes.
#include "dataset/find_column.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "find_reference.h"
#include "store/record_data.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

const std::vector<TFieldDef> kFields = {{"ID", TDataType::Integer},
                                        {"T", TDataType::String, 120}};

// Windows-1252: \xE9 e acute, \xC9 E acute, \xDF sharp s, \x8C OE. "abc ro"
// and "sso finale" stand one after the other, so "rosso" runs across them.
const char* const kTexts[] = {"Rosso di Montalcino", "ROSSO",      "ros\xE9",
                              "ROS\xC9",             "Stra\xDF" "e", "strasse",
                              "\x8Cil de perdrix",   "oeil",       "",
                              "abc ro",              "sso finale", "Nero rosso",
                              "x",
                              // Longer than a scan's word of 64 places, the match at its end.
                              "Un vino di lunga vita, nato tra le colline e maturato a lungo "
                              "in botti di rovere: rosso"};

class FindColumnTest : public ::testing::Test {
 protected:
  FindColumnTest() { Fill(64); }

  // A table of `count` records whose texts go round kTexts.
  void Fill(int count) {
    std::vector<std::vector<Variant>> rows;
    for (int id = 0; id < count; ++id)
      rows.push_back({id, Variant(kTexts[id % std::size(kTexts)])});
    table_ = std::make_unique<TestTable>("Table1", TableStream(kFields, rows));
    table_->Open();
  }

  const TRuduvField& Field() const { return *table_->Store()->DescriptorByName("T"); }

  // The live positions among `among` (all when empty) whose text the plain
  // test finds.
  std::vector<uint32_t> Plain(const TFindTest& test, const std::vector<uint32_t>& among = {}) {
    std::vector<uint32_t> found;
    const std::vector<TRecordEntry*>& entries = table_->Store()->Entries();
    for (uint32_t position = 0; position < entries.size(); ++position) {
      if (!among.empty() && !std::binary_search(among.begin(), among.end(), position)) continue;
      const TRecordEntry& entry = *entries[position];
      if (entry.status == esDeleted || entry.status == esPurged) continue;
      const char* chars = StoredChars(Field(), entry.data);
      if (PlainFinds(test, chars != nullptr ? chars : "")) found.push_back(position);
    }
    return found;
  }

  void Prepare(const TFindTest& test) {
    ASSERT_TRUE(column_.Prepare(*table_->Store(), Field(),
                                static_cast<size_t>(table_->FieldByName("T").DataSize()),
                                test.ignoreCase, test.ignoreAccents));
  }

  // The column, packed for `test`, finds what the plain test finds among all
  // the entries, among `many` (the whole column is scanned) and among `few`
  // (their texts one by one).
  void ExpectFindsAsThePlainTest(const TFindTest& test, const std::vector<uint32_t>& many,
                                 const std::vector<uint32_t>& few) {
    Prepare(test);
    std::vector<uint32_t> found;
    column_.FindAll(test.text, test.anywhere, found);
    EXPECT_EQ(found, Plain(test));
    column_.FindAmong(test.text, test.anywhere, many, found);
    EXPECT_EQ(found, Plain(test, many));
    column_.FindAmong(test.text, test.anywhere, few, found);
    EXPECT_EQ(found, Plain(test, few));
  }

  ScopedLocale locale_{"it_IT"};
  std::unique_ptr<TestTable> table_;
  TFindColumn column_;
};

TEST_F(FindColumnTest, FindsWhatThePlainTestFinds) {
  // A few entries are not live.
  for (const int recNo : {40, 12, 2}) {
    table_->setRecNo(recNo);
    table_->Delete();
  }
  const char* const needles[] = {"ro",  "rosso", "ROSS", "sso",  "\xE9", "e",  "ss",
                                 "oe",  "\x8C",  "o",    "OEIL", "x",    "rosso finale",
                                 "ros\xE9", "Nero rosso", "Rosso di Montalcino!"};
  // Half the entries are searched by one pass over the column, a few one by one.
  std::vector<uint32_t> many, few;
  for (uint32_t position = 0; position < 64; ++position) {
    if (position % 2 == 0) many.push_back(position);
    if (position % 10 == 1) few.push_back(position);
  }
  for (int options = 0; options < 8; ++options) {
    for (const char* needle : needles) {
      const TFindTest test{"T", needle, (options & 1) != 0, (options & 2) != 0,
                           (options & 4) != 0};
      SCOPED_TRACE(std::string(needle) + " options " + std::to_string(options));
      ExpectFindsAsThePlainTest(test, many, few);
    }
  }
  EXPECT_EQ(column_.LiveCount(), 61u);
}

// A long column is marked and looked up on two threads, each taking half of
// it: the halves meet within a text and within a word of marks.
TEST_F(FindColumnTest, LongColumnsAreSearchedAsShortOnes) {
  Fill(70001);
  for (const int recNo : {35000, 35001, 2}) {
    table_->setRecNo(recNo);
    table_->Delete();
  }
  std::vector<uint32_t> half, tenth;
  for (uint32_t position = 0; position < 70001; ++position) {
    if (position % 2 == 1) half.push_back(position);
    if (position % 10 == 3) tenth.push_back(position);
  }
  for (const char* needle : {"ro", "rosso", "e", "x", "OEIL", "rovere: rosso"}) {
    SCOPED_TRACE(needle);
    ExpectFindsAsThePlainTest({"T", needle, true, true, true}, half, tenth);
  }
}

TEST_F(FindColumnTest, PacksAgainAfterAnEditAnInsertionADeletionAndATakeBack) {
  const TFindTest test{"T", "rosso", true, true, true};
  std::vector<uint32_t> found;
  const auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    Prepare(test);
    column_.FindAll(test.text, test.anywhere, found);
    EXPECT_EQ(found, Plain(test));
  };
  check("opening");
  table_->setRecNo(1);
  table_->Edit();
  table_->FieldByName("T").setAsString("bianco");
  table_->Post();
  check("an edit");
  table_->Append();
  table_->FieldByName("ID").setAsInteger(64);
  table_->FieldByName("T").setAsString("Ross\xC8 nuovo");
  table_->Post();
  check("an insertion");
  table_->setRecNo(2);
  table_->Delete();
  check("a deletion");
  table_->RestoreDeletedRecord(table_->DeletedRecords().front());
  check("a deletion taken back");
  EXPECT_EQ(column_.LiveCount(), 65u);
}

}  // namespace
}  // namespace ruduv::testing
