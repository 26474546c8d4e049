// Cards counted by the first grape of their VITIGNO.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text_key_hash.h"

namespace talvesco {

struct TGrapeCount {
  std::string Grape;
  int Cards = 0;
  std::string Key;  // GrapeKey of the grape; empty for "Altri"
};

// What tells a VITIGNO's first grape from others, whatever its case and
// accents; empty when the text names no grape.
std::string GrapeKey(std::string_view vitigno);

class TGrapeTally {
 public:
  // One card. A text that names no grape is not counted.
  void Add(std::string_view vitigno);
  // Adds what `other` counted, as if its cards had come here after these.
  void Merge(const TGrapeTally& other);

  // The `top` grapes with most cards, most first and alike counts by name,
  // then "Altri" with the cards of all the rest when there are any. Grapes
  // that differ only in case or accents are one, spelt as first met.
  std::vector<TGrapeCount> Top(size_t top) const;

 private:
  std::vector<TGrapeCount> grapes_;
  std::map<std::string, size_t> byKey_;  // GrapeKey to its place in grapes_
  // Each VITIGNO text met, to its grape's place in grapes_ (kNoGrape for a
  // text that names none): cards share their texts.
  static constexpr size_t kNoGrape = SIZE_MAX;
  std::unordered_map<std::string, size_t, TTextKeyHash, std::equal_to<>> known_;
};

}  // namespace talvesco
