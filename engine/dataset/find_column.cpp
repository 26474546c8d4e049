#include "dataset/find_column.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "expr/evaluation.h"
#include "locale/accent_fold.h"
#include "dataset/stored_value.h"
#include "store/two_threads.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ruduv {
namespace {

// How many entries ahead of the one packed the memory of an entry, and of its
// text, is asked for.
constexpr size_t kPrefetchDistance = 8;
// A column of this many entries or more is marked and looked up on two
// threads, each taking half of it: a pass over a million texts is bound by
// how fast one core reads memory.
constexpr size_t kTwoThreadEntries = size_t{1} << 16;
// A search among this share of the entries or more (1 in kWholeScan, 1 in
// kWholeScanOnTwoThreads) marks the needle's places in the whole column
// first: one pass over contiguous bytes costs less than a search per text.
// Measured at a million cards: the whole column in 2.5-3 ms on two threads
// (5 ms on one), a text searched alone in about 18 ns.
constexpr size_t kWholeScan = 3;
constexpr size_t kWholeScanOnTwoThreads = 7;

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

const uint64_t* TFindColumn::MarkStarts(std::string_view needle) const {
  const size_t size = needle.size();
  const size_t used = count_ == 0 ? 0 : Ends()[count_ - 1];
  // A word for each 64 bytes, and one more that stays zero, so that a text
  // ending in the last word may read the word after it.
  const size_t words = used / 64 + 1;
  if (marks_.Size() < (words + 1) * sizeof(uint64_t))
    marks_ = TBigBlock((words + 1) * sizeof(uint64_t));
  auto* const marks = reinterpret_cast<uint64_t*>(marks_.Data());
  marks[words] = 0;
  if (used < size) {
    std::fill(marks, marks + words, uint64_t{0});
    return marks;
  }
  // The last place where the needle can start: a place beyond it holds no
  // match, and a block read from a place up to it stays within the padding.
  const size_t last = used - size;
  if (count_ < kTwoThreadEntries) {
    MarkWords(needle, last, 0, words, marks);
  } else {
    // Each thread marks whole words of its own.
    RunOnTwoThreads([&] { MarkWords(needle, last, 0, words / 2, marks); },
                    [&] { MarkWords(needle, last, words / 2, words, marks); });
  }
  return marks;
}

void TFindColumn::MarkWords(std::string_view needle, size_t last, size_t fromWord,
                            size_t toWord, uint64_t* marks) const {
  const size_t size = needle.size();
  const uint8_t* const base = bytes_.Data();
  // The needle's first, second and last bytes are compared at every place; a
  // needle of one byte compares it three times.
  const size_t secondAt = size > 1 ? 1 : 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(static_cast<char>(needle[0]));
  const __m128i second = _mm_set1_epi8(static_cast<char>(needle[secondAt]));
  const __m128i end = _mm_set1_epi8(static_cast<char>(needle[size - 1]));
#else
  const auto first = static_cast<uint8_t>(needle[0]);
  const auto second = static_cast<uint8_t>(needle[secondAt]);
  const auto end = static_cast<uint8_t>(needle[size - 1]);
#endif
  for (size_t word = fromWord; word < toWord; ++word) {
    const size_t at = word * 64;
    uint64_t mask = 0;
    if (at <= last) {
#if defined(__SSE2__)
      for (size_t part = 0; part < 4; ++part) {
        const uint8_t* place = base + at + part * 16;
        const auto load = [](const uint8_t* bytes) {
          return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        };
        const __m128i found =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load(place), first),
                                        _mm_cmpeq_epi8(load(place + secondAt), second)),
                          _mm_cmpeq_epi8(load(place + size - 1), end));
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(found)))
                << (part * 16);
      }
#else
      for (size_t bit = 0; bit < 64; ++bit) {
        const uint8_t* place = base + at + bit;
        mask |= static_cast<uint64_t>(place[0] == first && place[secondAt] == second &&
                                      place[size - 1] == end)
                << bit;
      }
#endif
      if (last - at < 63) mask &= (uint64_t{2} << (last - at)) - 1;
      // Only the bytes between the second and the last are left to compare.
      if (size > 3)
        for (uint64_t left = mask; left != 0; left &= left - 1) {
          const auto bit = static_cast<size_t>(__builtin_ctzll(left));
          if (std::memcmp(base + at + bit + 2, needle.data() + 2, size - 3) != 0)
            mask &= ~(uint64_t{1} << bit);
        }
    }
    marks[word] = mask;
  }
}

bool TFindColumn::HoldsMarkedAnywhere(const uint64_t* marks, size_t from, size_t to) {
  size_t word = from / 64;
  const size_t lastWord = to / 64;
  uint64_t bits = marks[word] & (~uint64_t{0} << (from % 64));
  while (word < lastWord) {
    if (bits != 0) return true;
    bits = marks[++word];
  }
  return (bits & (~uint64_t{0} >> (63 - to % 64))) != 0;
}

template <class PositionAt>
void TFindColumn::KeepMarked(const uint64_t* marks, size_t size, size_t count,
                             PositionAt&& positionAt, std::vector<uint32_t>& found) const {
  found.resize(count);
  uint32_t* const kept = found.data();
  // Keeps the positions k = from..to-1 that hold a marked place at kept[from...];
  // how many.
  const auto keep = [&](size_t from, size_t to) {
    size_t keptCount = 0;
    for (size_t k = from; k < to; ++k) {
      const uint32_t position = positionAt(k);
      kept[from + keptCount] = position;
      keptCount += HoldsMarked(marks, Start(position), Ends()[position], size) ? 1 : 0;
    }
    return keptCount;
  };
  if (count < kTwoThreadEntries) {
    found.resize(keep(0, count));
    return;
  }
  // The second half keeps in place of its own, and moves up behind the first.
  const size_t half = count / 2;
  size_t first = 0, second = 0;
  RunOnTwoThreads([&] { first = keep(0, half); }, [&] { second = keep(half, count); });
  std::memmove(kept + first, kept + half, second * sizeof(uint32_t));
  found.resize(first + second);
}

void TFindColumn::FindAll(std::string_view text, bool anywhere,
                          std::vector<uint32_t>& found) const {
  found.clear();
  const std::string needle = Folded(text);
  if (anywhere) {
    KeepMarked(MarkStarts(needle), needle.size(), count_,
               [](size_t k) { return static_cast<uint32_t>(k); }, found);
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
  const size_t wholeScan = count_ >= kTwoThreadEntries ? kWholeScanOnTwoThreads : kWholeScan;
  if (anywhere && among.size() * wholeScan >= count_) {
    KeepMarked(MarkStarts(needle), needle.size(), among.size(),
               [&among](size_t k) { return among[k]; }, found);
    return;
  }
  const uint8_t* const base = bytes_.Data();
  for (size_t k = 0; k < among.size(); ++k) {
    // The texts lie far apart: each would be a wait on memory.
    if (k + kPrefetchDistance < among.size())
      __builtin_prefetch(base + Start(among[k + kPrefetchDistance]));
    const uint32_t position = among[k];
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
  marks_ = {};
  count_ = 0;
  liveCount_ = 0;
}

}  // namespace ruduv
