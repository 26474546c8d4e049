// The lots and tastings of the wines the shown cards name, counted for the
// cellar's charts: bottles by vintage and by drinking state, what they cost by
// region, and tastings by year with their mean vote.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "drinking_state.h"
#include "region_tally.h"

namespace talvesco {

struct TTastingYear {
  int Tastings = 0;
  int Voted = 0;      // the tastings that gave a vote
  int64_t Votes = 0;  // their sum

  // The mean of the votes given; nothing when none was.
  std::optional<double> MeanVote() const;
};

class TCellarTally {
 public:
  TCellarTally();

  // One lot of a shown card's wine, whose PROVINCIA named `regions`.
  void AddLot(TRegionSet regions, int vintage, int bottles, double price, TDrinkingState state);
  // One tasting of a shown card's wine in `year`, with its vote if given.
  void AddTasting(int year, std::optional<int> vote);
  // Adds what `other` counted, as if its lots and tastings had come here.
  void Merge(const TCellarTally& other);

  int64_t Lots() const { return lots_; }
  int64_t Bottles() const { return bottles_; }
  int Tastings() const { return tastings_; }
  // Bottles by ANNATA in year order, 0 standing for "s.a.".
  std::map<int, int64_t> BottlesByVintage() const;
  // Bottles by drinking state, indexed by TDrinkingState.
  const std::array<int64_t, kDrinkingStates>& BottlesByState() const { return byState_; }
  // QUANTITA x PREZZO, euro, by region in the order of ItalianRegions(), then
  // "Altro". A lot counts in full for each region its card names, as the
  // card does in the count of cards.
  const std::vector<double>& ValueByRegion() const { return value_; }
  const std::map<int, TTastingYear>& TastingsByYear() const { return byYear_; }

 private:
  int64_t lots_ = 0;
  int64_t bottles_ = 0;
  int tastings_ = 0;
  // Bottles by ANNATA - kFirstVintage, the vintages the checks let by, then
  // the rest by year (none but in a file written elsewhere).
  static constexpr int kFirstVintage = 1800;
  std::vector<int64_t> byVintage_;
  std::map<int, int64_t> otherVintages_;
  std::array<int64_t, kDrinkingStates> byState_{};
  std::vector<double> value_;
  std::map<int, TTastingYear> byYear_;
};

}  // namespace talvesco
