/*
 * Counts the lots and tastings it is handed, with no link to the tables. Vintages from 1800 to
 * 2099 are counted in a fixed vector, and any other vintage, 0 among them, in a map. A lot's value
 * is added once for each region bit it carries, plus a last slot for the other-region bit. Merge
 * adds one tally into another, field by field.
 */
#include "cellar_tally.h"

#include <bit>

#include "province_regions.h"

namespace talvesco {

// Votes over Voted only: tastings without a vote are left out. Three tastings voted 80, 90 and
// none give 170 / 2 = 85.
std::optional<double> TTastingYear::MeanVote() const {
  if (Voted == 0) return std::nullopt;
  return static_cast<double>(Votes) / Voted;
}

// 300 slots cover vintages 1800 to 2099; the value vector has one slot per Italian region plus a
// last one for "Altro".
TCellarTally::TCellarTally() : byVintage_(300, 0), value_(ItalianRegions().size() + 1, 0.0) {}

std::map<int, int64_t> TCellarTally::BottlesByVintage() const {
  // Starts from the map's vintages, so 0 and any outliers appear beside the vector's years, all in
  // ascending order.
  std::map<int, int64_t> vintages = otherVintages_;
  for (size_t year = 0; year < byVintage_.size(); ++year)
    if (byVintage_[year] != 0) vintages[static_cast<int>(year) + kFirstVintage] += byVintage_[year];
  return vintages;
}

void TCellarTally::AddLot(TRegionSet regions, int vintage, int bottles, double price,
                          TDrinkingState state) {
  ++lots_;
  bottles_ += bottles;
  // Checked against kFirstVintage before use, since a vintage below it wraps to a huge unsigned
  // index. Vintage 0 therefore goes to the map, and vintage 1995 to slot 195.
  const auto year = static_cast<size_t>(vintage - kFirstVintage);
  if (vintage >= kFirstVintage && year < byVintage_.size())
    byVintage_[year] += bottles;
  else
    otherVintages_[vintage] += bottles;
  byState_[state] += bottles;
  // The full value goes to every region named, so the region values can add up to more than the
  // cellar's total.
  const double value = bottles * price;
  const size_t other = value_.size() - 1;
  // Each turn adds to the region of the lowest set bit, then clears that bit: regions 0b101 add to
  // slots 0 and 2. The other-region bit is masked out first, since it has its own last slot.
  for (TRegionSet left = regions & ~kOtherRegionBit; left != 0; left &= left - 1)
    value_[static_cast<size_t>(std::countr_zero(left))] += value;
  if ((regions & kOtherRegionBit) != 0) value_[other] += value;
}

void TCellarTally::AddTasting(int year, std::optional<int> vote) {
  ++tastings_;
  // operator[] makes the year's entry on first use.
  TTastingYear& counted = byYear_[year];
  ++counted.Tastings;
  if (!vote) return;
  ++counted.Voted;
  counted.Votes += *vote;
}

void TCellarTally::Merge(const TCellarTally& other) {
  lots_ += other.lots_;
  bottles_ += other.bottles_;
  tastings_ += other.tastings_;
  // Both vectors have the same size, fixed by the constructor, so indexing `other` by this one's
  // size stays in range.
  for (size_t year = 0; year < byVintage_.size(); ++year)
    byVintage_[year] += other.byVintage_[year];
  for (const auto& [vintage, bottles] : other.otherVintages_) otherVintages_[vintage] += bottles;
  for (size_t state = 0; state < byState_.size(); ++state) byState_[state] += other.byState_[state];
  for (size_t region = 0; region < value_.size(); ++region) value_[region] += other.value_[region];
  for (const auto& [year, counted] : other.byYear_) {
    TTastingYear& here = byYear_[year];
    here.Tastings += counted.Tastings;
    here.Voted += counted.Voted;
    here.Votes += counted.Votes;
  }
}

}  // namespace talvesco
