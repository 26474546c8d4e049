/*
 * Counts cards by the first grape of their VITIGNO. GrapeKey folds that grape into lower-case
 * plain words, each followed by a space, so spellings that differ only in case or accents share a
 * key. TGrapeTally keeps the counts in a vector, a map from key to place in that vector, and a
 * cache from each VITIGNO text to its place, so a repeated text is not parsed again. Merge folds
 * in another tally's counts and cache, and Top ranks the grapes and sums the rest into "Altri".
 */
#include "grape_tally.h"

#include <algorithm>

#include "first_grape.h"
#include "folded_words.h"

namespace talvesco {

std::string GrapeKey(std::string_view vitigno) {
  std::string key;
  // "Forlì" gives the key "forli "; every word keeps its trailing space.
  for (const std::string& word : FoldedWords(FirstGrape(vitigno))) key += word + ' ';
  return key;
}

void TGrapeTally::Add(std::string_view vitigno) {
  // The cache is searched with the string_view itself, through its transparent hash and
  // equal_to<>.
  auto known = known_.find(vitigno);
  if (known == known_.end()) {
    std::string key = GrapeKey(vitigno);
    size_t grape = kNoGrape;
    if (!key.empty()) {
      // A new key takes the next free index in grapes_; `first` tells whether it was new.
      const auto [named, first] = byKey_.try_emplace(key, grapes_.size());
      // The shown spelling is the FirstGrape text of the first card with this key.
      if (first) grapes_.push_back({FirstGrape(vitigno), 0, std::move(key)});
      grape = named->second;
    }
    known = known_.emplace(std::string(vitigno), grape).first;
  }
  if (known->second != kNoGrape) ++grapes_[known->second].Cards;
}

void TGrapeTally::Merge(const TGrapeTally& other) {
  // Where each of the other's grapes is here; a grape new here keeps the
  // other's spelling, which it met first.
  std::vector<size_t> place(other.grapes_.size());
  for (size_t grape = 0; grape < other.grapes_.size(); ++grape) {
    const TGrapeCount& counted = other.grapes_[grape];
    const auto [named, first] = byKey_.try_emplace(counted.Key, grapes_.size());
    if (first) grapes_.push_back({counted.Grape, 0, counted.Key});
    grapes_[named->second].Cards += counted.Cards;
    place[grape] = named->second;
  }
  for (const auto& [text, grape] : other.known_)
    known_.try_emplace(text, grape == kNoGrape ? kNoGrape : place[grape]);
}

std::vector<TGrapeCount> TGrapeTally::Top(size_t top) const {
  std::vector<const TGrapeCount*> all;
  // byKey_ iterates in key order, so stable_sort leaves grapes with equal counts in key order.
  for (const auto& [key, grape] : byKey_) all.push_back(&grapes_[grape]);
  std::stable_sort(all.begin(), all.end(),
                   [](const TGrapeCount* a, const TGrapeCount* b) { return a->Cards > b->Cards; });
  std::vector<TGrapeCount> shown;
  // The empty Key sets "Altri" apart from every real grape, whose key is never empty.
  TGrapeCount rest{"Altri", 0, {}};
  for (const TGrapeCount* count : all) {
    if (shown.size() < top)
      shown.push_back(*count);
    else
      rest.Cards += count->Cards;
  }
  // "Altri" is added only when the grapes beyond `top` hold any cards.
  if (rest.Cards > 0) shown.push_back(rest);
  return shown;
}

}  // namespace talvesco
