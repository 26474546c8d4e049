// The condition parser: the conditions a text yields, member by member, the
// exact error, and the conditions left in the target after an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "expr/parser.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

// Expected members of one parsed condition, in the order ExpectCondition compares them. The kinds
// take token kinds such as tkIdentifier or tkString, and op takes an operator code such as
// opGreater.
struct Cond {
  std::string leftSource, leftField;
  uint8_t leftKind;
  uint8_t op;
  std::string rightSource, rightText;
  uint8_t rightKind;
};

// One table row for RunCases. When error is set the call throws, so result is never compared, but
// conditions is still checked against the target.
struct ParseCase {
  const char* id;
  const char* text;
  std::vector<Cond> conditions;  // also those kept when an error is raised
  int result = 0;                // what ParseConditions returns
  bool error = false;            // "Error in comparison expression"
};

// Besides the seven expected members, the parser must leave literal empty and mask null, so a
// condition that comes straight from ParseConditions has neither filled in.
void ExpectCondition(const TRuduvCField& got, const Cond& want) {
  EXPECT_EQ(got.leftSource, want.leftSource);
  EXPECT_EQ(got.leftField, want.leftField);
  EXPECT_EQ(got.leftKind, want.leftKind);
  EXPECT_EQ(got.op, want.op);
  EXPECT_EQ(got.rightSource, want.rightSource);
  EXPECT_EQ(got.rightText, want.rightText);
  EXPECT_EQ(got.rightKind, want.rightKind);
  EXPECT_EQ(got.literal, "");
  EXPECT_EQ(got.mask, nullptr);
}

// Each case gets a fresh parser and an empty target, then is tokenized and parsed from token 0.
// The target is checked after both the normal return and the throw, and that check is how the
// conditions appended before a fault are verified.
void RunCases(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + ": " + c.text);
    TRuduvParser parser;
    parser.Tokenize(c.text);
    TRuduvConditions target;
    try {
      EXPECT_EQ(parser.ParseConditions(target, 0), c.result);
      EXPECT_FALSE(c.error) << "no error raised";
    } catch (const ERuduvError& e) {
      EXPECT_TRUE(c.error) << e.what();
      EXPECT_STREQ(e.what(), "Error in comparison expression");
    }
    // ASSERT returns from RunCases on a count mismatch, so the later cases of the same table are
    // not run after it.
    ASSERT_EQ(target.size(), c.conditions.size());
    for (size_t i = 0; i < target.size(); ++i) ExpectCondition(target[i], c.conditions[i]);
  }
}

// Under it_IT, 10,5 is one number token. A dotted prefix becomes the source, a quoted name keeps
// kind tkString, NULL, TRUE and FALSE come back upper-cased, and 10-5 stays a single number while
// '-5' is a string.
TEST(Parser, ConditionsJoinedByAnd) {
  testing::ScopedLocale locale("it_IT");
  RunCases({
      {"parse-1.1",
       "Price > 5 AND Name = 'Red'",
       {{"", "Price", tkIdentifier, opGreater, "", "5", tkNumber},
        {"", "Name", tkIdentifier, opEqual, "", "Red", tkString}}},
      {"parse-1.2",
       "price > 5 and name like 'r*'",
       {{"", "price", tkIdentifier, opGreater, "", "5", tkNumber},
        {"", "name", tkIdentifier, opLike, "", "r*", tkString}}},
      {"parse-1.3",
       "t.Price >= 10",
       {{"t", "Price", tkIdentifier, opGreaterEqual, "", "10", tkNumber}}},
      {"parse-1.4", "a.X <> b.Y", {{"a", "X", tkIdentifier, opNotEqual, "b", "Y", tkIdentifier}}},
      {"parse-1.5",
       "'Unit price' < 10,5",
       {{"", "Unit price", tkString, opLess, "", "10,5", tkNumber}}},
      {"parse-1.6",
       "t.'Unit price' <= t.'x y'",
       {{"t", "Unit price", tkString, opLessEqual, "t", "x y", tkString}}},
      {"parse-1.7",
       "Name = Other",
       {{"", "Name", tkIdentifier, opEqual, "", "Other", tkIdentifier}}},
      {"parse-1.8",
       "A = NULL and B = true AND C = False AND D *= 'x'",
       {{"", "A", tkIdentifier, opEqual, "", "NULL", tkNull},
        {"", "B", tkIdentifier, opEqual, "", "TRUE", tkTrue},
        {"", "C", tkIdentifier, opEqual, "", "FALSE", tkFalse},
        {"", "D", tkIdentifier, opStarEqual, "", "x", tkString}}},
      {"parse-1.9", "Qty = 10-5", {{"", "Qty", tkIdentifier, opEqual, "", "10-5", tkNumber}}},
      {"parse-1.10", "Price > '-5'", {{"", "Price", tkIdentifier, opGreater, "", "-5", tkString}}},
  });
}

// A GROUP in any case ends the list, and the result is the index after it: Name, =, 'x', GROUP
// take indices 0 to 3, so 4 is returned. A condition left unfinished when the tokens run out is
// dropped without an error, and the result is then 0.
TEST(Parser, GroupStopsAndIncompleteConditionsAreDropped) {
  testing::ScopedLocale locale("it_IT");
  const Cond nameX{"", "Name", tkIdentifier, opEqual, "", "x", tkString};
  RunCases({
      // Name = 'x' GROUP | BY Name: the index after GROUP.
      {"parse-2.1", "Name = 'x' GROUP BY Name", {nameX}, 4},
      {"parse-2.2", "Name = 'x' group", {nameX}, 4},
      {"parse-2.3", "Name = 'x' GROUP OR ( ) 5", {nameX}, 4},
      {"parse-2.4", "", {}},
      {"parse-2.5", "Name", {}},
      {"parse-2.6", "Name =", {}},
      {"parse-2.7", "t", {}},  // a last identifier is no source
      {"parse-2.8", "t.", {}},
      {"parse-2.9", "Name = t.", {}},
      {"parse-2.10", "Name = 'x' AND", {nameX}},
      {"parse-2.11", "Name = 'x' AND Price", {nameX}},
      {"parse-2.12", "Name = 'x' AND t.Price >", {nameX}},
  });
}

// Every row throws. The conditions listed are those already appended when the offending token is
// reached; 3.2 keeps two because the fault is the third Name, which has no AND before it.
TEST(Parser, TokensOutOfPlace) {
  testing::ScopedLocale locale("it_IT");
  const Cond nameX{"", "Name", tkIdentifier, opEqual, "", "x", tkString};
  const Cond price5{"", "Price", tkIdentifier, opGreater, "", "5", tkNumber};
  RunCases({
      // Conditions before the fault stay in the target.
      {"parse-3.1", "Name = 'x' OR Price > 5", {nameX}, 0, true},
      {"parse-3.2", "Name = 'x' AND Price > 5 Name = 'x'", {nameX, price5}, 0, true},
      {"parse-3.3", "(Price > 5)", {}, 0, true},
      {"parse-3.4", "Name SELECT 'x'", {}, 0, true},
      {"parse-3.5", "Price > -5", {}, 0, true},
      {"parse-3.6", "5 = Price", {}, 0, true},
      {"parse-3.7", "NULL = 1", {}, 0, true},
      {"parse-3.8", "Price = LIKE", {}, 0, true},
      {"parse-3.9", "Price = *", {}, 0, true},
      {"parse-3.10", "Price = SUM(x)", {}, 0, true},
      {"parse-3.11", "Name = 'x' AND AND", {nameX}, 0, true},
      {"parse-3.12", "Name = 'x' AND GROUP", {nameX}, 0, true},
      {"parse-3.13", "GROUP BY Name", {}, 0, true},
      {"parse-3.14", "t.5 = 1", {}, 0, true},
      {"parse-3.15", "a.b.c = 1", {}, 0, true},
      {"parse-3.16", "Name NOT LIKE 'x'", {}, 0, true},
      {"parse-3.17", "Name = 'x' , Price > 5", {nameX}, 0, true},
  });
}

TEST(Parser, StartsAtTheGivenTokenAndAppends) {
  testing::ScopedLocale locale("it_IT");
  TRuduvParser parser;
  parser.Tokenize("Name = 'x' AND Price > 5");
  // Index 4 is Price in Name, =, 'x', AND, Price, >, 5, so parsing starts at the second condition.
  // The pre-filled element shows that ParseConditions appends to the target instead of clearing
  // it.
  TRuduvConditions target(1);
  target[0].leftField = "kept";
  EXPECT_EQ(parser.ParseConditions(target, 4), 0);
  ASSERT_EQ(target.size(), 2u);
  EXPECT_EQ(target[0].leftField, "kept");
  ExpectCondition(target[1], {"", "Price", tkIdentifier, opGreater, "", "5", tkNumber});
}

}  // namespace
}  // namespace ruduv
