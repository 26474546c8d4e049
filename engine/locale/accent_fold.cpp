#include "locale/accent_fold.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ruduv {
namespace {

struct Form {
  char bytes[2];
  uint8_t length;
  bool changes;
};

struct Fold {
  uint8_t first;
  uint8_t last;
  const char* form;
};

// The characters that change, by ranges of the code page.
constexpr Fold kFolds[] = {
    {0x8A, 0x8A, "S"},  {0x8C, 0x8C, "OE"}, {0x8E, 0x8E, "Z"},  {0x9A, 0x9A, "s"},
    {0x9C, 0x9C, "oe"}, {0x9E, 0x9E, "z"},  {0x9F, 0x9F, "Y"},  {0xC0, 0xC5, "A"},
    {0xC6, 0xC6, "AE"}, {0xC7, 0xC7, "C"},  {0xC8, 0xCB, "E"},  {0xCC, 0xCF, "I"},
    {0xD0, 0xD0, "D"},  {0xD1, 0xD1, "N"},  {0xD2, 0xD6, "O"},  {0xD8, 0xD8, "O"},
    {0xD9, 0xDC, "U"},  {0xDD, 0xDD, "Y"},  {0xDE, 0xDE, "TH"}, {0xDF, 0xDF, "ss"},
    {0xE0, 0xE5, "a"},  {0xE6, 0xE6, "ae"}, {0xE7, 0xE7, "c"},  {0xE8, 0xEB, "e"},
    {0xEC, 0xEF, "i"},  {0xF0, 0xF0, "d"},  {0xF1, 0xF1, "n"},  {0xF2, 0xF6, "o"},
    {0xF8, 0xF8, "o"},  {0xF9, 0xFC, "u"},  {0xFD, 0xFD, "y"},  {0xFE, 0xFE, "th"},
    {0xFF, 0xFF, "y"},
};

constexpr std::array<Form, 256> MakeForms() {
  std::array<Form, 256> forms{};
  for (int c = 0; c < 256; ++c) forms[c] = {{static_cast<char>(c), 0}, 1, false};
  for (const Fold& fold : kFolds)
    for (int c = fold.first; c <= fold.last; ++c) {
      Form& form = forms[c];
      form.length = fold.form[1] == '\0' ? 1 : 2;
      form.bytes[0] = fold.form[0];
      form.bytes[1] = fold.form[1];
      form.changes = true;
    }
  return forms;
}

constexpr std::array<Form, 256> kForms = MakeForms();

}  // namespace

std::string_view AccentFreeForm(uint8_t byte) {
  const Form& form = kForms[byte];
  return {form.bytes, form.length};
}

namespace {

// How many bytes at the start of `text` stay as they are. Only bytes above
// ASCII can change, so the scan goes eight bytes at a time until one turns up.
size_t UnchangedPrefix(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (true) {
    for (uint64_t word; i + 8 <= size; i += 8) {
      std::memcpy(&word, bytes + i, 8);
      if ((word & 0x8080808080808080ULL) != 0) break;
    }
    for (const size_t block = std::min(size, i + 8); i < block; ++i)
      if (kForms[bytes[i]].changes) return i;
    if (i == size) return size;
  }
}

}  // namespace

std::string_view FoldAccents(std::string_view text, std::string& buffer, size_t enough) {
  const size_t unchanged = UnchangedPrefix(text);
  // Unchanged throughout, or as far as the caller looks.
  if (unchanged == text.size() || unchanged >= enough) return text;
  // Each byte gives one or two, so the fold of `enough` bytes at the most is
  // long enough; the buffer only grows, so that a pass reuses it.
  const size_t room = 2 * std::min(text.size(), enough);
  if (buffer.size() < room) buffer.resize(room);
  char* const start = buffer.data();
  char* out = start;
  std::memcpy(out, text.data(), unchanged);
  out += unchanged;
  for (size_t i = unchanged; i < text.size() && static_cast<size_t>(out - start) < enough; ++i) {
    const Form& form = kForms[static_cast<uint8_t>(text[i])];
    out[0] = form.bytes[0];
    out[1] = form.bytes[1];
    out += form.length;
  }
  return {start, static_cast<size_t>(out - start)};
}

}  // namespace ruduv
