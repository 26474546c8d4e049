/*
 * Checks Variant conversions, locale-based date parsing, ConvertTo, array indexing and equality.
 * The conversion table runs every value through each To- method, and each failed conversion in it
 * must raise EGeneralError with kConversion's message; the other tests check errors by type or by
 * the bounds message. Numbers and dates print under the it_IT locale.
 */
#include "data/variant.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "locale/calendar.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

// The message attempt requires of every failed conversion.
const char* const kConversion = "Invalid variant type conversion";

// The conversion of each kind of value to each kind, as text ("error" when it
// must fail).
TEST(VariantTest, ConvertsBetweenKinds) {
  testing::ScopedLocale locale("it_IT");
  const double day = DayNumber(2024, 3, 5);
  // asDouble and asBoolean are printed through Variant::ToString, so they show locale text such as
  // "2,5" and "True". Integer conversion rounds half to even: 2.5 gives 2 and 3.5 gives 4. An
  // empty Variant converts to "" and zeros, while Null fails every conversion.
  const struct {
    const char* name;
    Variant value;
    const char* asString;
    const char* asInteger;
    const char* asDouble;
    const char* asBoolean;
  } cases[] = {
      {"empty", Variant(), "", "0", "0", "False"},
      {"null", Variant::Null(), "error", "error", "error", "error"},
      {"true", Variant(true), "True", "-1", "-1", "True"},
      {"integer", Variant(int64_t{-12}), "-12", "-12", "-12", "True"},
      {"double", Variant(2.5), "2,5", "2", "2,5", "True"},
      {"double rounds half to even", Variant(3.5), "3,5", "4", "3,5", "True"},
      {"currency", Variant::Currency(1.25), "1,25", "1", "1,25", "True"},
      {"date", Variant::DateTime(day * kMsPerDay), "05/03/2024", "63845280000000", "63845280000000",
       "True"},
      {"numeric text", Variant("7,5"), "7,5", "8", "7,5", "True"},
      {"integer text", Variant(" 12 "), " 12 ", "12", "12", "True"},
      {"word text", Variant("abc"), "abc", "error", "error", "error"},
      {"boolean text", Variant("false"), "false", "error", "error", "False"},
      {"array", Variant(std::vector<Variant>{1, 2}), "error", "error", "error", "error"},
  };
  // Only EGeneralError becomes "error"; any other exception escapes and fails the test.
  auto attempt = [](auto convert) -> std::string {
    try {
      return convert();
    } catch (const EGeneralError& e) {
      EXPECT_STREQ(e.what(), kConversion);
      return "error";
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Variant& v = c.value;
    EXPECT_EQ(attempt([&] { return v.ToString(); }), c.asString);
    EXPECT_EQ(attempt([&] { return std::to_string(v.ToInteger()); }), c.asInteger);
    EXPECT_EQ(attempt([&] { return Variant(v.ToDouble()).ToString(); }), c.asDouble);
    EXPECT_EQ(attempt([&] { return Variant(v.ToBoolean()).ToString(); }), c.asBoolean);
  }
}

// Text parses by the locale's day/month order, so "05/03/2024" equals DayNumber(2024, 3, 5); text
// that is no date, and a Boolean, both throw.
TEST(VariantTest, TextsReadAsDateTimesByTheLocale) {
  testing::ScopedLocale locale("it_IT");
  const double day = DayNumber(2024, 3, 5);
  EXPECT_EQ(Variant("05/03/2024 10:00").ToDateTime(), day * kMsPerDay + TimeMs(10, 0, 0, 0));
  EXPECT_EQ(Variant("05/03/2024").ConvertTo(varDateTime), Variant::DateTime(day * kMsPerDay));
  EXPECT_THROW(Variant("domani").ToDateTime(), EGeneralError);
  EXPECT_THROW(Variant(true).ToDateTime(), EGeneralError);
}

// ConvertTo yields the requested kind; Null converts to varNull, but another kind converted to
// varNull or varArray throws.
TEST(VariantTest, ConvertToKeepsKindsAndRefusesEmptyNullAndArrays) {
  EXPECT_EQ(Variant(int64_t{5}).ConvertTo(varString), Variant("5"));
  EXPECT_EQ(Variant("5").ConvertTo(varInteger), Variant(int64_t{5}));
  EXPECT_EQ(Variant(1.0).ConvertTo(varCurrency).Type(), varCurrency);
  EXPECT_EQ(Variant::Null().ConvertTo(varNull).Type(), varNull);
  EXPECT_THROW(Variant(1).ConvertTo(varNull), EGeneralError);
  EXPECT_THROW(Variant(1).ConvertTo(varArray), EGeneralError);
}

// HighBound is the last index, 1 for two elements; -1 and 2 both throw the bounds error, and
// indexing a non-array throws too.
TEST(VariantTest, ArraysCheckTheirBounds) {
  Variant array(std::vector<Variant>{Variant("a"), Variant::Null()});
  EXPECT_TRUE(array.IsArray());
  EXPECT_EQ(array.HighBound(), 1);
  EXPECT_EQ(array[0], Variant("a"));
  EXPECT_TRUE(array[1].IsNull());
  array[1] = Variant(int64_t{3});
  EXPECT_EQ(array[1], Variant(int64_t{3}));
  for (int index : {-1, 2}) {
    SCOPED_TRACE(index);
    try {
      (void)array[index];
      ADD_FAILURE() << "no error";
    } catch (const EGeneralError& e) {
      EXPECT_STREQ(e.what(), "Variant array index out of bounds");
    }
  }
  EXPECT_THROW((void)Variant(1)[0], EGeneralError);
}

// Kinds must match: int64 1 and double 1.0 differ, as do a double and a Currency of the same
// value. VarToStr turns Null into "" where ToString throws.
TEST(VariantTest, EqualityNeedsTheSameKind) {
  EXPECT_EQ(Variant("x"), Variant(std::string("x")));
  EXPECT_NE(Variant(int64_t{1}), Variant(1.0));
  EXPECT_NE(Variant(1.0), Variant::Currency(1.0));
  EXPECT_EQ(Variant(std::vector<Variant>{1, "a"}), Variant(std::vector<Variant>{1, "a"}));
  EXPECT_EQ(VarToStr(Variant::Null()), "");
}

}  // namespace
}  // namespace ruduv
