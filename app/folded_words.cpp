#include "folded_words.h"

namespace talvesco {

namespace {

// The plain letter of a two-byte UTF-8 Latin-1 letter (U+00C0..U+00FF), or 0.
char PlainLetter(unsigned char second) {
  // Indexed by the code point less 0xC0; 0 where no plain letter fits.
  static constexpr char kPlain[] =
      "aaaaaaaceeeeiiii"   // U+00C0..U+00CF
      "\0nooooo\0ouuuuy\0s"  // U+00D0..U+00DF
      "aaaaaaaceeeeiiii"   // U+00E0..U+00EF
      "\0nooooo\0ouuuuy\0y"; // U+00F0..U+00FF
  return kPlain[second - 0x80];
}

}  // namespace

std::vector<std::string> FoldedWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  auto endWord = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      word += static_cast<char>(c | 0x20);
      continue;
    }
    // U+00C0..U+00FF are 0xC3 followed by 0x80..0xBF.
    if (c == 0xC3 && i + 1 < text.size()) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if (second >= 0x80 && second <= 0xBF) {
        ++i;
        if (const char plain = PlainLetter(second)) {
          word += plain;
          continue;
        }
      }
    }
    endWord();
  }
  endWord();
  return words;
}

}  // namespace talvesco
