/*
 * Creates locales by name with TLocale::Create and checks their formats, upper-casing,
 * case-insensitive equality and collation, and conversions between text and numbers, dates, times
 * and date-times, plus the scoped CurrentLocale. Dates and times pass through DayNumber and
 * TimeMs, so the expected values are built with them.
 */
#include "locale/locale.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "locale/ascii_case.h"
#include "locale/calendar.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

TEST(Locale, FormatsOfItalianAndAmericanEnglish) {
  const auto it = TLocale::Create("it_IT.UTF-8");
  // The name is kept without the ".UTF-8" suffix given to Create.
  EXPECT_EQ(it->Name(), "it_IT");
  EXPECT_EQ(it->DecimalSeparator(), ',');
  EXPECT_EQ(it->Formats().shortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(it->Formats().longTimeFormat, "hh:nn:ss");
  EXPECT_TRUE(it->Formats().timeAMString.empty());

  const auto us = TLocale::Create("en_US");
  EXPECT_EQ(us->DecimalSeparator(), '.');
  EXPECT_EQ(us->Formats().shortDateFormat, "m/d/yyyy");
  EXPECT_EQ(us->Formats().timeAMString, "AM");
}

TEST(Locale, UpperCasingOfCodePageCharacters) {
  const auto it = TLocale::Create("it_IT");
  EXPECT_EQ(it->UpperText("barolo d'alba \xE0\xE8\xFF"), "BAROLO D'ALBA \xC0\xC8\x9F");
  EXPECT_EQ(it->UpperChar(0xDF), 0xDF);  // sharp s has no one-character upper case
  EXPECT_EQ(it->UpperChar('7'), '7');
}

// Names match by the locale's upper-casing; the engine's own words by ASCII
// letters alone.
TEST(Locale, NamesIgnoringCase) {
  const auto it = TLocale::Create("it_IT");
  EXPECT_TRUE(it->EqualUpperCased("Citt\xE0", "CITT\xC0"));
  EXPECT_FALSE(it->EqualUpperCased("Citta", "CITT\xC0"));
  // Equality needs the same length: a trailing space makes the texts differ.
  EXPECT_FALSE(it->EqualUpperCased("VINO", "VINO "));
  EXPECT_TRUE(EqualsAsciiIgnoringCase("SmallStr", "SMALLSTR"));
  // Only ASCII letters are folded here, so this pair of accented bytes does not match.
  EXPECT_FALSE(EqualsAsciiIgnoringCase("Citt\xE0", "CITT\xC0"));
  EXPECT_FALSE(EqualsAsciiIgnoringCase("Memo", "Mem"));
}

TEST(Locale, CollationIgnoresCaseButNotAccents) {
  const auto it = TLocale::Create("it_IT");
  EXPECT_LT(it->CompareIgnoreCase("alfa", "Zeta"), 0);
  EXPECT_EQ(it->CompareIgnoreCase("Barolo", "BAROLO"), 0);
  EXPECT_NE(it->CompareIgnoreCase("perche", "perch\xE9"), 0);
  // An empty text sorts before any other.
  EXPECT_LT(it->CompareIgnoreCase("", "a"), 0);
}

TEST(Locale, LongTextsCollateAsShortOnes) {
  // Past 256 characters the texts are read in place rather than copied: a
  // long common start leaves the order to what follows it, as without it.
  const auto it = TLocale::Create("it_IT");
  const std::string start(300, 'a');
  const std::pair<const char*, const char*> pairs[] = {
      {"b", "a"}, {"B", "b"}, {"alfa", "Zeta"}, {"perche", "perch\xE9"}, {"", "a"}, {"ab", "a"}};
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(std::string(a) + " / " + b);
    // Reduces a result to -1, 0 or 1, since only its sign is checked.
    const auto sign = [](int r) { return (r > 0) - (r < 0); };
    // The same pair behind 300 'a' characters must give the same sign as behind a single one.
    EXPECT_EQ(sign(it->CompareIgnoreCase(start + a, start + b)),
              sign(it->CompareIgnoreCase(std::string("a") + a, std::string("a") + b)));
  }
  EXPECT_LT(it->CompareIgnoreCase(start, "b"), 0);
  EXPECT_GT(it->CompareIgnoreCase("b", start), 0);
}

TEST(Locale, NumbersFollowTheDecimalSeparator) {
  const auto it = TLocale::Create("it_IT");
  double v = 0;
  // Spaces around the number are accepted; "13.5" is refused because only the comma separates
  // decimals in this locale.
  EXPECT_TRUE(it->TextToFloat(" 13,5 ", v));
  EXPECT_DOUBLE_EQ(v, 13.5);
  EXPECT_FALSE(it->TextToFloat("13.5", v));
  EXPECT_TRUE(it->TextToFloat("-1,5e3", v));
  EXPECT_DOUBLE_EQ(v, -1500);
  EXPECT_FALSE(it->TextToFloat("", v));
  EXPECT_FALSE(it->TextToFloat("1,2,3", v));
  EXPECT_EQ(it->FloatToText(13.5), "13,5");
  // Whole values print with no decimal part, and -0.0 prints as "0" with no sign.
  EXPECT_EQ(it->FloatToText(2.0), "2");
  EXPECT_EQ(it->FloatToText(1.0 / 3), "0,333333");
  EXPECT_EQ(it->FloatToText(-0.0), "0");
  const auto us = TLocale::Create("en_US");
  EXPECT_EQ(us->FloatToText(-12.25), "-12.25");
}

TEST(Locale, DatesInTheShortDateFormatsOrder) {
  const auto it = TLocale::Create("it_IT");
  const auto us = TLocale::Create("en_US");
  int32_t day = 0;
  EXPECT_TRUE(it->TextToDate("25/12/1990", day));
  EXPECT_EQ(day, DayNumber(1990, 12, 25));
  EXPECT_EQ(it->DateToText(day), "25/12/1990");
  // In the m/d/yyyy order 25 is read as the month and refused.
  EXPECT_FALSE(us->TextToDate("25/12/1990", day));
  EXPECT_TRUE(us->TextToDate("12/25/1990", day));
  EXPECT_EQ(us->DateToText(DayNumber(1990, 1, 5)), "1/5/1990");
  EXPECT_FALSE(it->TextToDate("31/02/2020", day));
  // A different separator or trailing characters make the date invalid.
  EXPECT_FALSE(it->TextToDate("25-12-1990", day));
  EXPECT_FALSE(it->TextToDate("25/12/1990x", day));
}

TEST(Locale, TimesAndDateTimes) {
  const auto it = TLocale::Create("it_IT");
  const auto us = TLocale::Create("en_US");
  int32_t ms = 0;
  EXPECT_TRUE(it->TextToTime("13:05:07", ms));
  EXPECT_EQ(ms, TimeMs(13, 5, 7, 0));
  EXPECT_EQ(it->TimeToText(ms), "13:05:07");
  // A 12-hour time with PM adds twelve hours: 1:05 PM is 13:05. The output shows seconds and the
  // AM/PM string.
  EXPECT_TRUE(us->TextToTime("1:05 PM", ms));
  EXPECT_EQ(ms, TimeMs(13, 5, 0, 0));
  EXPECT_EQ(us->TimeToText(ms), "1:05:00 PM");
  EXPECT_FALSE(it->TextToTime("25:00", ms));
  double dt = 0;
  EXPECT_TRUE(it->TextToDateTime("25/12/1990 10:30", dt));
  // A date-time is a day number times kMsPerDay plus the milliseconds of the day.
  EXPECT_DOUBLE_EQ(dt, DayNumber(1990, 12, 25) * double(kMsPerDay) + TimeMs(10, 30, 0, 0));
  EXPECT_EQ(it->DateTimeToText(dt), "25/12/1990 10:30:00");
  // At exactly midnight only the date is printed.
  EXPECT_EQ(it->DateTimeToText(DayNumber(1990, 12, 25) * double(kMsPerDay)), "25/12/1990");
  EXPECT_EQ(it->DateTimeToText(-5), "30/12/1899");
}

TEST(Locale, CurrentLocaleIsSettable) {
  {
    testing::ScopedLocale scoped("en_US");
    EXPECT_EQ(CurrentLocale().Name(), "en_US");
    {
      testing::ScopedLocale inner("it_IT");
      // The inner scope changes the current locale, and its end restores the outer one.
      EXPECT_EQ(CurrentLocale().DecimalSeparator(), ',');
    }
    EXPECT_EQ(CurrentLocale().Name(), "en_US");
  }
}

}  // namespace
}  // namespace ruduv
