#include "region_tally.h"

#include <algorithm>

#include "province_regions.h"

namespace talvesco {

TRegionTally::TRegionTally() : regions_(ItalianRegions().size(), 0) {}

void TRegionTally::Add(std::string_view provincia) {
  const std::set<int> named = RegionsNamedIn(provincia);
  for (int region : named) ++regions_[static_cast<size_t>(region)];
  if (!named.empty()) return;
  ++other_;
  if (std::find(otherTexts_.begin(), otherTexts_.end(), provincia) == otherTexts_.end())
    otherTexts_.emplace_back(provincia);
}

}  // namespace talvesco
