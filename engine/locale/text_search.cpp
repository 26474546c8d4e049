#include "locale/text_search.h"

namespace ruduv {

TTextFinder::TTextFinder(std::string_view needle, bool ignoreCase, const TLocale& locale)
    : needle_(needle) {
  for (int c = 0; c < 256; ++c)
    fold_[c] = ignoreCase ? locale.UpperChar(static_cast<uint8_t>(c)) : static_cast<uint8_t>(c);
  for (char& c : needle_) c = static_cast<char>(fold_[static_cast<uint8_t>(c)]);
  for (size_t& skip : skip_) skip = needle_.size();
  for (size_t i = 0; i + 1 < needle_.size(); ++i)
    skip_[static_cast<uint8_t>(needle_[i])] = needle_.size() - 1 - i;
}

bool TTextFinder::MatchesAt(const uint8_t* at) const {
  const auto* needle = reinterpret_cast<const uint8_t*>(needle_.data());
  for (size_t i = 0; i < needle_.size(); ++i)
    if (fold_[at[i]] != needle[i]) return false;
  return true;
}

bool TTextFinder::IsPrefixOf(std::string_view text) const {
  if (text.size() < needle_.size()) return false;
  return MatchesAt(reinterpret_cast<const uint8_t*>(text.data()));
}

bool TTextFinder::OccursIn(std::string_view text) const {
  if (needle_.empty()) return true;
  if (text.size() < needle_.size()) return false;
  const size_t end = needle_.size() - 1;
  const auto lastOfNeedle = static_cast<uint8_t>(needle_[end]);
  const auto* at = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* const last = at + (text.size() - needle_.size());
  while (at <= last) {
    const uint8_t c = fold_[at[end]];
    if (c == lastOfNeedle && MatchesAt(at)) return true;
    at += skip_[c];
  }
  return false;
}

}  // namespace ruduv
