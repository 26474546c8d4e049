// The cards a dataset shows (its visible list: the find box's filter applies),
// counted by region and by grape.
#pragma once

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
};

// One pass over the visible list, reading PROVINCIA and VITIGNO as stored (an
// edit not yet posted is not counted). Nothing when the dataset is closed.
TShownCards TallyShownCards(ruduv::VEziviRavazez& cards);

}  // namespace talvesco
