#include "locale/accent_fold.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "locale/locale.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

TEST(AccentFold, LettersLoseTheirAccentsAndKeepTheirCase) {
  const struct {
    uint8_t byte;
    std::string_view form;
  } cases[] = {
      {0xE0, "a"},  {0xC0, "A"},  {0xE9, "e"},    {0xC8, "E"},    {0xF2, "o"},    {0xD2, "O"},
      {0xC7, "C"},  {0xE7, "c"},  {0xF1, "n"},    {0xD8, "O"},    {0xFC, "u"},    {0x8A, "S"},
      {0x9A, "s"},  {0x8E, "Z"},  {0x9E, "z"},    {0x9F, "Y"},    {0xFF, "y"},    {0xDD, "Y"},
      {0xDF, "ss"}, {0xC6, "AE"}, {0xE6, "ae"},   {0x8C, "OE"},   {0x9C, "oe"},   {0xDE, "TH"},
      {0xFE, "th"}, {'a', "a"},   {0x80, "\x80"}, {0xD7, "\xD7"}, {0xF7, "\xF7"}, {0xAA, "\xAA"},
      {0xB5, "\xB5"}, {0x83, "\x83"}, {0x00, {"\0", 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(AccentFreeForm(c.byte), c.form);
  }
}

// Folding and upper-casing agree in either order, so a search that ignores
// both finds "Cirò" by "CIRO" as by "ciro".
TEST(AccentFold, CaseFoldsTheSameWithOrWithoutAccents) {
  testing::ScopedLocale locale("it_IT");
  const TLocale& l = CurrentLocale();
  const auto upper = [&](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(l.UpperChar(static_cast<uint8_t>(c)));
    return out;
  };
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const auto byte = static_cast<uint8_t>(c);
    EXPECT_EQ(upper(AccentFreeForm(byte)), upper(AccentFreeForm(l.UpperChar(byte))));
    // What changes becomes plain ASCII letters.
    if (AccentFreeForm(byte) != std::string_view(reinterpret_cast<const char*>(&byte), 1)) {
      for (char f : AccentFreeForm(byte)) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(f)));
    }
  }
}

TEST(AccentFold, FoldsOnlyWhatChangesIntoAReusedBuffer) {
  std::string buffer;
  const std::string plain = "Barolo 12 \x80";
  EXPECT_EQ(FoldAccents(plain, buffer).data(), plain.data());  // no copy
  EXPECT_EQ(FoldAccents("Citt\xE0 di Cir\xF2", buffer), "Citta di Ciro");
  EXPECT_EQ(FoldAccents("Stra\xDF" "e", buffer), "Strasse");
  EXPECT_EQ(FoldAccents("\xC6on \x9Cuvre", buffer), "AEon oeuvre");
  // The next text of no greater length reuses the memory.
  const char* memory = buffer.data();
  EXPECT_EQ(FoldAccents("Per\xF2", buffer), "Pero");
  EXPECT_EQ(buffer.data(), memory);
  // Enough for a search at the start: unchanged so far, or folded so far.
  EXPECT_EQ(FoldAccents("Barolo \xE0", buffer, 3), "Barolo \xE0");
  EXPECT_EQ(FoldAccents("\xC0\xC0\xC0\xC0", buffer, 2), "AA");
  EXPECT_EQ(FoldAccents("\xDF\xDF\xDF", buffer, 3), "ssss");  // a pair is never split
  EXPECT_EQ(FoldAccents("", buffer), "");
}

}  // namespace
}  // namespace ruduv
