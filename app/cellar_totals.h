// The totals at the foot of the whole cellar: the lots a dataset shows, their
// bottles, and what those bottles cost (QUANTITA x PREZZO, euro), counted in
// one pass over its records.
#pragma once

#include <QString>
#include <cstdint>

#include "data/dataset.h"

namespace talvesco {

struct TCellarTotals {
  int64_t lots = 0;
  int64_t bottles = 0;
  double value = 0;  // euro

  bool operator==(const TCellarTotals&) const = default;
};

// Reads every record the dataset shows, in its visible order, through a row
// view each: the current record does not move, an edit in progress is
// neither posted nor counted (its record counts as last posted), and no event
// is raised. An empty QUANTITA or PREZZO counts as 0.
TCellarTotals CountCellarTotals(ruduv::TDataSet& lots);

// "3 lotti, 27 bottiglie, valore d'acquisto 1.234,50 €".
QString CellarTotalsText(const TCellarTotals& totals);

}  // namespace talvesco
