#include "dataset/find_column.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "expr/evaluation.h"
#include "locale/accent_fold.h"
#include "dataset/stored_value.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ruduv {
namespace {

// How many entries ahead of the one packed the memory of an entry, and of its
// text, is asked for.
constexpr size_t kPrefetchDistance = 8;
// A search among this share of the entries or more (1 in kWholeScan) scans
// the whole column and keeps the hits among them: one pass over contiguous
// bytes costs less than a search per text. Measured at a million cards: the
// whole column in 10-12 ms, a text searched alone in 30-40 ns.
constexpr size_t kWholeScan = 3;

// The first place in [from, to) where `needle` (not empty) stands whole before
// `to`, or null. Reads up to fifteen bytes past `to`.
const uint8_t* FindIn(const uint8_t* from, const uint8_t* to, std::string_view needle) {
  const size_t size = needle.size();
  if (static_cast<size_t>(to - from) < size) return nullptr;
  const uint8_t* const last = to - size;
#if defined(__SSE2__)
  // Sixteen places at a time where the needle's first and last bytes stand;
  // only there is the whole needle compared.
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i end = _mm_set1_epi8(needle.back());
  for (const uint8_t* at = from; at <= last; at += 16) {
    const __m128i firsts =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), first);
    const __m128i ends =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + size - 1)), end);
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, ends)));
    const auto places = static_cast<size_t>(last - at) + 1;
    if (places < 16) mask &= (1u << places) - 1;
    for (; mask != 0; mask &= mask - 1) {
      const uint8_t* place = at + __builtin_ctz(mask);
      // The first and last bytes are those of the needle: only what lies
      // between is left to compare.
      if (size <= 2 || std::memcmp(place + 1, needle.data() + 1, size - 2) == 0) return place;
    }
  }
  return nullptr;
#else
  const std::string_view text(reinterpret_cast<const char*>(from), static_cast<size_t>(to - from));
  const size_t place = text.find(needle);
  return place == std::string_view::npos ? nullptr : from + place;
#endif
}

bool IsLive(const TRecordEntry& entry) {
  return entry.status != esDeleted && entry.status != esPurged;
}

}  // namespace

bool TFindColumn::Prepare(const TRuduvCursor& store, const TRuduvField& field, size_t dataSize,
                          bool ignoreCase, bool ignoreAccents, const TLocale& locale) {
  TBasis now{store.ChangeStamp(), store.RemovalCount(), &field, dataSize, ignoreAccents, {}};
  for (int c = 0; c < 256; ++c)
    now.fold[static_cast<size_t>(c)] =
        ignoreCase ? locale.UpperChar(static_cast<uint8_t>(c)) : static_cast<uint8_t>(c);
  if (packed_ && now == basis_) return true;
  packed_ = false;
  basis_ = now;
  const std::vector<TRecordEntry*>& entries = store.Entries();
  count_ = entries.size();
  if (ends_.Size() < count_ * sizeof(uint32_t)) ends_ = TBigBlock(count_ * sizeof(uint32_t));
  auto* ends = reinterpret_cast<uint32_t*>(ends_.Data());
  // A guess at the texts' bytes; mapped pages that are never written cost
  // nothing.
  MakeRoom(0, count_ * 32);
  size_t used = 0;
  liveCount_ = 0;
  std::string accentFree;
  for (size_t k = 0; k < count_; ++k) {
    if (k + 2 * kPrefetchDistance < count_) __builtin_prefetch(entries[k + 2 * kPrefetchDistance]);
    if (k + kPrefetchDistance < count_ && entries[k + kPrefetchDistance]->data != nullptr)
      PrefetchValue(&field, entries[k + kPrefetchDistance]->data);
    const TRecordEntry& entry = *entries[k];
    if (IsLive(entry)) {
      ++liveCount_;
      std::string_view text = StoredTextValue(field, dataSize, entry.data);
      if (ignoreAccents) text = FoldAccents(text, accentFree);
      if (used + text.size() > std::numeric_limits<uint32_t>::max()) {
        Release();
        return false;
      }
      MakeRoom(used, text.size());
      uint8_t* at = bytes_.Data() + used;
      if (ignoreCase)
        for (const char c : text) *at++ = basis_.fold[static_cast<uint8_t>(c)];
      else if (!text.empty())
        std::memcpy(at, text.data(), text.size());
      used += text.size();
    }
    ends[k] = static_cast<uint32_t>(used);
  }
  std::memset(bytes_.Data() + used, 0, kPadding);
  packed_ = true;
  return true;
}

void TFindColumn::MakeRoom(size_t used, size_t bytes) {
  if (used + bytes + kPadding <= bytes_.Size()) return;
  TBigBlock larger(std::max(2 * bytes_.Size(), used + bytes + kPadding));
  if (used > 0) std::memcpy(larger.Data(), bytes_.Data(), used);
  bytes_ = std::move(larger);
}

std::string TFindColumn::Folded(std::string_view text) const {
  std::string accentFree;
  std::string folded(basis_.ignoreAccents ? FoldAccents(text, accentFree) : text);
  for (char& c : folded) c = static_cast<char>(basis_.fold[static_cast<uint8_t>(c)]);
  return folded;
}

template <class Take>
void TFindColumn::ScanAll(std::string_view needle, Take&& take) const {
  const uint8_t* const base = bytes_.Data();
  const size_t count = count_;
  if (count == 0) return;
  const uint32_t* const ends = Ends();
  const uint8_t* const end = base + ends[count - 1];
  size_t position = 0;
  const uint8_t* from = base;
  while (position < count) {
    const uint8_t* hit = FindIn(from, end, needle);
    if (hit == nullptr) return;
    const auto offset = static_cast<size_t>(hit - base);
    while (ends[position] <= offset) ++position;
    // A hit that runs into the next text: no later place of this one holds it.
    if (offset + needle.size() <= ends[position]) take(static_cast<uint32_t>(position));
    from = base + ends[position];
    ++position;
  }
}

void TFindColumn::FindAll(std::string_view text, bool anywhere,
                          std::vector<uint32_t>& found) const {
  found.clear();
  const std::string needle = Folded(text);
  if (anywhere) {
    ScanAll(needle, [&found](uint32_t position) { found.push_back(position); });
    return;
  }
  const uint32_t* const ends = Ends();
  for (size_t position = 0; position < count_; ++position) {
    const size_t start = Start(position);
    if (ends[position] - start >= needle.size() &&
        std::memcmp(bytes_.Data() + start, needle.data(), needle.size()) == 0)
      found.push_back(static_cast<uint32_t>(position));
  }
}

void TFindColumn::FindAmong(std::string_view text, bool anywhere,
                            const std::vector<uint32_t>& among,
                            std::vector<uint32_t>& found) const {
  found.clear();
  const std::string needle = Folded(text);
  if (anywhere && among.size() * kWholeScan >= count_) {
    size_t next = 0;
    ScanAll(needle, [&](uint32_t position) {
      while (next < among.size() && among[next] < position) ++next;
      if (next < among.size() && among[next] == position) found.push_back(position);
    });
    return;
  }
  const uint8_t* const base = bytes_.Data();
  for (const uint32_t position : among) {
    const size_t start = Start(position);
    const size_t end = Ends()[position];
    const bool holds =
        anywhere ? FindIn(base + start, base + end, needle) != nullptr
                 : end - start >= needle.size() &&
                       std::memcmp(base + start, needle.data(), needle.size()) == 0;
    if (holds) found.push_back(position);
  }
}

void TFindColumn::Release() {
  packed_ = false;
  bytes_ = {};
  ends_ = {};
  count_ = 0;
  liveCount_ = 0;
}

}  // namespace ruduv
