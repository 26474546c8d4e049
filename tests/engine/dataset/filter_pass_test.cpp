// TFilterPass: the expression parsed when it is assigned, bound for a pass and
// released after it, and the test of an entry by the bound expression alone.
#include "dataset/filter_pass.h"

#include <gtest/gtest.h>

#include "support/raised_text.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::RaisedText;

class FilterPass : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::MakeFields(store_, {"XXX.VINO K", "XXX.QTY i"});
    for (const auto& [vino, qty] : {std::pair{"Barolo", 3}, {"soave", 8}, {"Gavi", 12}}) {
      TRecordEntry* entry = testing::Insert(store_, "VINO", vino);
      testing::Values(store_, entry->data).Int("QTY", qty);
    }
  }

  // The names of the entries that the bound expression accepts.
  std::string Accepted() {
    std::string names;
    for (const TRecordEntry* entry : store_.Entries())
      if (pass_.ExpressionAccepts(*entry))
        names += testing::Values(store_, entry->data).Text("VINO") + " ";
    return names;
  }

  testing::ScopedLocale locale_;
  TRuduvCursor store_;
  TFilterPass pass_;
};

TEST_F(FilterPass, AcceptsWhatTheBoundExpressionAccepts) {
  EXPECT_EQ(Accepted(), "Barolo soave Gavi ");  // nothing bound
  pass_.setText("QTY > 5");
  EXPECT_EQ(Accepted(), "Barolo soave Gavi ");  // parsed, not yet bound
  pass_.Bind(store_, "Table1");
  EXPECT_EQ(Accepted(), "soave Gavi ");
  pass_.Release();
  EXPECT_EQ(Accepted(), "Barolo soave Gavi ");
}

TEST_F(FilterPass, TheCaseOptionDecidesTextComparisons) {
  pass_.setText("VINO = 'SOAVE'");
  pass_.Bind(store_, "Table1");
  EXPECT_EQ(Accepted(), "");
  pass_.setOptions({foCaseInsensitive});
  EXPECT_EQ(Accepted(), "soave ");
}

TEST_F(FilterPass, ASyntaxErrorLeavesTheExpressionInForce) {
  pass_.setText("QTY > 5");
  EXPECT_EQ(RaisedText([this] { pass_.setText("VINO = 'Gavi"); }), "Unmatched quote");
  EXPECT_EQ(pass_.Text(), "QTY > 5");
  pass_.Bind(store_, "Table1");
  EXPECT_EQ(Accepted(), "soave Gavi ");
}

TEST_F(FilterPass, BindingNamesTheMissingFieldAndBindsNothing) {
  pass_.setText("COLORE = 'rosso'");  // accepted: fields are found at binding
  EXPECT_EQ(RaisedText([this] { pass_.Bind(store_, "Table1"); }),
            "Table1: Field COLORE is not found");
  EXPECT_EQ(Accepted(), "Barolo soave Gavi ");
}

TEST_F(FilterPass, TheEntryUnderTestLastsUntilThePassEnds) {
  TRecordEntry* entry = store_.EntryAt(1);
  pass_.setText("QTY > 5");
  pass_.Bind(store_, "Table1");
  pass_.setEntryUnderTest(entry);
  pass_.NoteRead(*store_.DescriptorByName("VINO"));
  pass_.Prefetch(*store_.EntryAt(2));  // asks for memory, changes nothing
  EXPECT_EQ(pass_.EntryUnderTest(), entry);
  pass_.Release();
  EXPECT_EQ(pass_.EntryUnderTest(), nullptr);
}

}  // namespace
}  // namespace ruduv
