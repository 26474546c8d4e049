// Cards counted by the regions their PROVINCIA names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text_key_hash.h"

namespace talvesco {

// A set of regions as bits, bit r for region r of ItalianRegions(), and
// kOtherRegionBit for "Altro".
using TRegionSet = uint32_t;
inline constexpr TRegionSet kOtherRegionBit = TRegionSet{1} << 20;

class TRegionTally {
 public:
  TRegionTally();
  // One card: once for each region its text names, or under "Altro" when it
  // names none. Gives the regions it counted the card for.
  TRegionSet Add(std::string_view provincia);
  // Adds what `other` counted, as if its cards had come here after these.
  void Merge(const TRegionTally& other);

  // Cards of each region, in the order of ItalianRegions().
  const std::vector<int>& Regions() const { return regions_; }
  int Other() const { return other_; }
  // The texts counted under "Altro", each once, in the order first met, so
  // that the user can see what to mend.
  const std::vector<std::string>& OtherTexts() const { return otherTexts_; }

 private:
  std::vector<int> regions_;
  int other_ = 0;
  std::vector<std::string> otherTexts_;
  // The regions of each text met: cards share their PROVINCIA texts.
  std::unordered_map<std::string, TRegionSet, TTextKeyHash, std::equal_to<>> known_;
};

}  // namespace talvesco
