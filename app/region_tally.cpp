/*
 * Counts cards by region, keeping each distinct PROVINCIA text's region bits in known_, so
 * RegionsNamedIn runs once per text however many cards share it.
 */
#include "region_tally.h"

#include "province_regions.h"

namespace talvesco {

TRegionTally::TRegionTally() : regions_(ItalianRegions().size(), 0) {}

TRegionSet TRegionTally::Add(std::string_view provincia) {
  auto known = known_.find(provincia);
  if (known == known_.end()) {
    TRegionSet named = 0;
    // Each named region sets its bit: region 2 sets 1 << 2 = 4.
    for (int region : RegionsNamedIn(provincia)) named |= TRegionSet{1} << region;
    if (named == 0) {
      named = kOtherRegionBit;
      // A text naming no region is recorded only here, when first met, so OtherTexts lists each
      // one once.
      otherTexts_.emplace_back(provincia);
    }
    known = known_.emplace(std::string(provincia), named).first;
  }
  const TRegionSet named = known->second;
  if (named == kOtherRegionBit) {
    ++other_;
    return named;
  }
  // A card whose text names two regions counts once in each.
  for (size_t region = 0; region < regions_.size(); ++region)
    if ((named & (TRegionSet{1} << region)) != 0) ++regions_[region];
  return named;
}

void TRegionTally::Merge(const TRegionTally& other) {
  for (size_t region = 0; region < regions_.size(); ++region)
    regions_[region] += other.regions_[region];
  other_ += other.other_;
  for (const std::string& text : other.otherTexts_)
    if (!known_.contains(text)) otherTexts_.push_back(text);
  for (const auto& [text, named] : other.known_) known_.try_emplace(text, named);
}

}  // namespace talvesco
