#include "locale/text_search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ruduv {

TTextFinder::TTextFinder(std::string_view needle, bool ignoreCase, const TLocale& locale)
    : needle_(needle) {
  for (int c = 0; c < 256; ++c)
    fold_[c] = ignoreCase ? locale.UpperChar(static_cast<uint8_t>(c)) : static_cast<uint8_t>(c);
  for (char& c : needle_) c = static_cast<char>(fold_[static_cast<uint8_t>(c)]);
  for (size_t& skip : skip_) skip = needle_.size();
  for (size_t i = 0; i + 1 < needle_.size(); ++i)
    skip_[static_cast<uint8_t>(needle_[i])] = needle_.size() - 1 - i;
  if (needle_.empty()) return;
  const auto spellings = [&](uint8_t folded, TSpellings& into) {
    for (int c = 0; c < 256; ++c) {
      if (fold_[c] != folded) continue;
      if (into.count == kMaxSpellings) return false;
      into.bytes[into.count++] = static_cast<uint8_t>(c);
    }
    return true;
  };
  wide_ = spellings(static_cast<uint8_t>(needle_.front()), first_) &&
          spellings(static_cast<uint8_t>(needle_.back()), last_);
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
#if defined(__SSE2__)
  if (wide_) return OccursSixteenAtATime(text);
#endif
  return OccursByHorspool(text);
}

bool TTextFinder::OccursByHorspool(std::string_view text) const {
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

#if defined(__SSE2__)
namespace {

// A bit for each of the sixteen bytes from `at` that is one of `spellings`.
template <class TSpellings>
unsigned SpelledAt(const uint8_t* at, const TSpellings& spellings) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i equal = _mm_setzero_si128();
  for (int k = 0; k < spellings.count; ++k)
    equal = _mm_or_si128(
        equal, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(spellings.bytes[k]))));
  return static_cast<unsigned>(_mm_movemask_epi8(equal));
}

}  // namespace

// Sixteen places are tested at once for the needle's first and last
// characters in any of their spellings; only where both stand is the whole
// needle compared. A text too short for one block of sixteen places is copied
// into a padded buffer first; the places of a block that lie past the last one
// are masked off.
bool TTextFinder::OccursSixteenAtATime(std::string_view text) const {
  constexpr size_t kBlock = 16;
  const size_t end = needle_.size() - 1;
  const size_t lastPlace = text.size() - needle_.size();
  const auto* chars = reinterpret_cast<const uint8_t*>(text.data());
  const auto candidates = [&](const uint8_t* block) {
    return SpelledAt(block, first_) & SpelledAt(block + end, last_);
  };
  const auto confirm = [&](size_t place, unsigned mask) {
    for (; mask != 0; mask &= mask - 1)
      if (MatchesAt(chars + place + static_cast<size_t>(__builtin_ctz(mask)))) return true;
    return false;
  };
  if (lastPlace < kBlock - 1) {
    // Every read of the block stays within the buffer: at most kBlock + end bytes.
    if (kBlock + end > kShortText) return OccursByHorspool(text);
    uint8_t padded[kShortText] = {};
    std::memcpy(padded, chars, text.size());
    const unsigned inText = (1u << (lastPlace + 1)) - 1;
    return confirm(0, candidates(padded) & inText);
  }
  size_t place = 0;
  for (; place + kBlock - 1 <= lastPlace; place += kBlock)
    if (confirm(place, candidates(chars + place))) return true;
  if (place > lastPlace) return false;
  // The last places, in a block that ends at the last place and overlaps the
  // one before: the places already tested are masked off.
  const size_t from = lastPlace - (kBlock - 1);
  return confirm(from, candidates(chars + from) & ~((1u << (place - from)) - 1));
}
#endif

}  // namespace ruduv
