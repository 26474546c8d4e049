// The lots' grid column that shows where each lot stands in its drinking
// window: a mark of its own for each state and the state's words, computed
// from the lot's BERE_DAL and BERE_ENTRO for the year given, so that the
// row's colour stays that of its unsaved changes. A lot without a window
// shows nothing.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "data/dataset.h"
#include "drinking_window.h"
#include "grid_column.h"

namespace talvesco {

// The state's mark and words ("● pronto"); empty for none.
QString DrinkingStateMarked(TDrinkingState state);
// The column over `lots`, in the year that `thisYear` gives at each paint.
TGridColumn DrinkingColumn(const ruduv::TDataSet& lots, std::function<int()> thisYear);
// `columns` with that column after BERE_ENTRO's, beside the window it reads
// (last when BERE_ENTRO is not shown).
std::vector<TGridColumn> WithDrinkingColumn(std::vector<TGridColumn> columns,
                                            const ruduv::TDataSet& lots,
                                            std::function<int()> thisYear);

}  // namespace talvesco
