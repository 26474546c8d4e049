#include "region_tally.h"

#include <algorithm>

#include "province_regions.h"

namespace talvesco {

TRegionTally::TRegionTally() : regions_(ItalianRegions().size(), 0) {}

TRegionSet TRegionTally::Add(std::string_view provincia) {
  const std::set<int> named = RegionsNamedIn(provincia);
  TRegionSet counted = 0;
  for (int region : named) {
    ++regions_[static_cast<size_t>(region)];
    counted |= TRegionSet{1} << region;
  }
  if (!named.empty()) return counted;
  ++other_;
  if (std::find(otherTexts_.begin(), otherTexts_.end(), provincia) == otherTexts_.end())
    otherTexts_.emplace_back(provincia);
  return kOtherRegionBit;
}

}  // namespace talvesco
