// The background of a row in every grid of the catalogue: a record changed
// since the save light yellow, a new one light green, others as the grid
// paints them; the current cell of a focused grid keeps its highlight.
#pragma once

#include <QColor>

#include "data/dataset.h"

namespace talvesco {

// For a grid's OnGetCellParams, inside the row view of the painted record.
void ColourByUpdateStatus(const ruduv::TDataSet& dataSet, QColor& background, bool highlight);

}  // namespace talvesco
