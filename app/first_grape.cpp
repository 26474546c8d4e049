/*
 * Takes the first grape from a VITIGNO text. FirstGrape cuts the text at the first separator, then
 * joins its words with single spaces until IsShare finds a word that gives a share.
 */
#include "first_grape.h"

#include <algorithm>
#include <array>

namespace talvesco {

namespace {

constexpr std::array<std::string_view, 9> kShareWords{
    "minimo", "minima", "massimo", "massima", "almeno", "fino", "circa", "max", "min"};

bool IsShare(std::string_view word) {
  // Any digit or '%' anywhere in the word counts, so "85%" and "100%" both stop the grape.
  if (std::any_of(word.begin(), word.end(), [](char c) { return (c >= '0' && c <= '9') || c == '%'; }))
    return true;
  std::string lower(word);
  // Only ASCII letters are lowered; the bytes of accented letters are left as they are.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
  while (!lower.empty() && (lower.back() == '.' || lower.back() == ':')) lower.pop_back();
  return std::find(kShareWords.begin(), kShareWords.end(), lower) != kShareWords.end();
}

}  // namespace

std::string FirstGrape(std::string_view vitigno) {
  std::string_view first = vitigno.substr(0, vitigno.find_first_of(",;("));
  // The spaces around "e" keep grape names that contain the letter from being cut: "Nebbiolo e
  // Barbera" gives "Nebbiolo".
  if (const size_t and_ = first.find(" e "); and_ != std::string_view::npos)
    first = first.substr(0, and_);
  std::string grape;
  size_t at = 0;
  while (at < first.size()) {
    const size_t start = first.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    size_t end = first.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = first.size();
    const std::string_view word = first.substr(start, end - start);
    // In "Nebbiolo minimo 85%", "minimo" stops the loop and the result is "Nebbiolo".
    if (IsShare(word)) break;
    if (!grape.empty()) grape += ' ';
    grape += word;
    at = end;
  }
  return grape;
}

}  // namespace talvesco
