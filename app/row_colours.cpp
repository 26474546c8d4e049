/*
 * Leaves a highlighted cell alone; otherwise a modified record gets light yellow, an inserted one
 * light green, and any other status keeps the grid's colour.
 */
#include "row_colours.h"

namespace talvesco {
namespace {

const QColor kModifiedRow(255, 255, 224);
const QColor kInsertedRow(224, 255, 224);

}  // namespace

void ColourByUpdateStatus(const ruduv::TDataSet& dataSet, QColor& background, bool highlight) {
  if (highlight) return;
  switch (dataSet.UpdateStatus()) {
    case ruduv::usModified:
      background = kModifiedRow;
      break;
    case ruduv::usInserted:
      background = kInsertedRow;
      break;
    default:
      break;
  }
}

}  // namespace talvesco
