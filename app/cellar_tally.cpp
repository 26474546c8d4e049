#include "cellar_tally.h"

#include "province_regions.h"

namespace talvesco {

std::optional<double> TTastingYear::MeanVote() const {
  if (Voted == 0) return std::nullopt;
  return static_cast<double>(Votes) / Voted;
}

TCellarTally::TCellarTally() : value_(ItalianRegions().size() + 1, 0.0) {}

void TCellarTally::AddLot(TRegionSet regions, int vintage, int bottles, double price,
                          TDrinkingState state) {
  ++lots_;
  bottles_ += bottles;
  byVintage_[vintage] += bottles;
  byState_[state] += bottles;
  const double value = bottles * price;
  const size_t other = value_.size() - 1;
  for (size_t region = 0; region < other; ++region)
    if ((regions & (TRegionSet{1} << region)) != 0) value_[region] += value;
  if ((regions & kOtherRegionBit) != 0) value_[other] += value;
}

void TCellarTally::AddTasting(int year, std::optional<int> vote) {
  ++tastings_;
  TTastingYear& counted = byYear_[year];
  ++counted.Tastings;
  if (!vote) return;
  ++counted.Voted;
  counted.Votes += *vote;
}

}  // namespace talvesco
