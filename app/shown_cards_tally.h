// The cards a dataset shows (its visible list: the find box's filter applies),
// counted by region and by grape, and with them, when the cellar is at hand,
// the lots and tastings of the wines those cards name.
#pragma once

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

// One pass over the visible list, reading PROVINCIA and VITIGNO as stored (an
// edit not yet posted is not counted); with `cellar`, then one pass over its
// lots and one over its tastings, counting those whose VINO a shown card has
// (a tasting without a date is left out). Nothing when the cards' dataset is
// closed.
TShownCards TallyShownCards(ruduv::VEziviRavazez& cards, const TCellarRecords* cellar = nullptr);

}  // namespace talvesco
