/*
 * Checks Utf8ToCp1252 and Cp1252ToUtf8 in both directions over every byte, on the code page's
 * special characters, and on input that cannot be converted.
 */
#include "locale/cp1252.h"

#include <gtest/gtest.h>

namespace ruduv {
namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string back;
  ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(all), back));
  EXPECT_EQ(back, all);
}

TEST(Cp1252, ConvertsTheCodePageSpecials) {
  EXPECT_EQ(Cp1252ToUtf8("\x80 \xE0"), "\xE2\x82\xAC \xC3\xA0");  // euro sign, a grave
  std::string out;
  ASSERT_TRUE(
      Utf8ToCp1252("Nebbiolo d\xE2\x80\x99"
                   "Alba",
                   out));  // right single quote
  EXPECT_EQ(out,
            "Nebbiolo d\x92"
            "Alba");
}

TEST(Cp1252, RefusesCharactersWithoutACodePageFormAndBadUtf8) {
  std::string out;
  // Preset to 99 so each check proves that the failing call overwrote it with the byte offset
  // where conversion stopped: 2 for the arrow after "ab".
  size_t bad = 99;
  EXPECT_FALSE(Utf8ToCp1252("ab\xE2\x86\x92", out, &bad));  // an arrow
  EXPECT_EQ(bad, 2u);
  EXPECT_FALSE(Utf8ToCp1252("a\xC3", out, &bad));  // cut sequence
  EXPECT_EQ(bad, 1u);
  EXPECT_FALSE(Utf8ToCp1252("\xC0\x80", out, &bad));  // overlong NUL
  EXPECT_EQ(bad, 0u);
}

}  // namespace
}  // namespace ruduv
