// The cards a dataset shows (its visible list: the find box's filter applies),
// counted by region and by grape, and with them, when the cellar is at hand,
// the lots and tastings of the wines those cards name.
#pragma once

#include <memory>
#include <optional>

#include "cellar_tally.h"
#include "grape_tally.h"
#include "region_tally.h"

namespace ruduv {
class VEziviRavazez;
}

namespace talvesco {

struct TShownCards {
  int Shown = 0;  // cards in the visible list
  int Total = 0;  // cards in the table, deleted ones left out
  TRegionTally Regions;
  TGrapeTally Grapes;
  bool CellarCounted = false;  // whether Cellar was counted
  TCellarTally Cellar;
};

// Every lot and every tasting of the cellar, whatever the card (datasets
// without a range or a filter), and the year the drinking windows count from.
struct TCellarRecords {
  ruduv::VEziviRavazez& Lots;
  ruduv::VEziviRavazez& Tastings;
  int ThisYear;
};

// The count, made in steps so that a window counting a large catalogue can
// answer between them: one pass over the cards' visible list, reading
// PROVINCIA, VITIGNO and VINO as stored (an edit not yet posted is not
// counted; a field that holds no text counts as empty); with `cellar`, then one pass over its lots and one over its
// tastings, counting those whose VINO a shown card has (a tasting without a
// date is left out). Nothing when the cards' dataset is closed. The records
// must not change between steps: a change calls for a new count.
class TShownCardsCount {
 public:
  TShownCardsCount(ruduv::VEziviRavazez& cards, const TCellarRecords* cellar);
  ~TShownCardsCount();

  // Reads at most `records` more records; true once the count is whole.
  bool Step(int records);
  TShownCards& Counts() { return counts_; }

 private:
  enum TPass { cpCards, cpLots, cpTastings, cpDone };
  struct TWines;

  void CountCards(int from, int to);

  ruduv::VEziviRavazez& cards_;
  std::optional<TCellarRecords> cellar_;
  std::unique_ptr<TWines> wines_;
  TShownCards counts_;
  TPass pass_ = cpCards;
  int next_ = 1;  // the next record of the pass
};

// The whole count at once.
TShownCards TallyShownCards(ruduv::VEziviRavazez& cards, const TCellarRecords* cellar = nullptr);

}  // namespace talvesco
