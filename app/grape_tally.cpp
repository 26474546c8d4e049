#include "grape_tally.h"

#include <algorithm>

#include "first_grape.h"
#include "folded_words.h"

namespace talvesco {

std::string GrapeKey(std::string_view vitigno) {
  std::string key;
  for (const std::string& word : FoldedWords(FirstGrape(vitigno))) key += word + ' ';
  return key;
}

void TGrapeTally::Add(std::string_view vitigno) {
  std::string key = GrapeKey(vitigno);
  if (key.empty()) return;
  TGrapeCount& count = grapes_[key];
  if (count.Grape.empty()) {
    count.Grape = FirstGrape(vitigno);
    count.Key = std::move(key);
  }
  ++count.Cards;
}

std::vector<TGrapeCount> TGrapeTally::Top(size_t top) const {
  std::vector<std::pair<std::string, TGrapeCount>> all(grapes_.begin(), grapes_.end());
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.second.Cards > b.second.Cards; });
  std::vector<TGrapeCount> shown;
  TGrapeCount rest{"Altri", 0, {}};
  for (const auto& [key, count] : all) {
    if (shown.size() < top)
      shown.push_back(count);
    else
      rest.Cards += count.Cards;
  }
  if (rest.Cards > 0) shown.push_back(rest);
  return shown;
}

}  // namespace talvesco
