/*
 * Builds the grid's computed "DA_BERE" column. At each evaluation the column reads BERE_DAL and
 * BERE_ENTRO from the current record of `lots`, asks `thisYear` for the year, and shows that
 * drinking state's mark and words. WithDrinkingColumn places the column directly after BERE_ENTRO,
 * or last when that column is absent.
 */
#include "drinking_column.h"

#include <algorithm>
#include <memory>

namespace talvesco {

QString DrinkingStateMarked(TDrinkingState state) {
  // A hollow circle to wait for, a full one ready, a half one in its last
  // year, a cross past it.
  const char* mark = "";
  switch (state) {
    case dwWait:
      mark = "\u25CB";
      break;
    case dwReady:
      mark = "\u25CF";
      break;
    case dwLastYear:
      mark = "\u25D0";
      break;
    case dwPast:
      mark = "\u2715";
      break;
    // A lot without a window returns an empty string rather than a lone space before empty words.
    case dwNoWindow:
      return {};
  }
  return QString::fromUtf8(mark) + ' ' + DrinkingStateText(state);
}

TGridColumn DrinkingColumn(const ruduv::TDataSet& lots, std::function<int()> thisYear) {
  TGridColumn column;
  column.fieldName = "DA_BERE";
  column.title = "Da bere";
  column.width = 110;
  column.computed = std::make_shared<TGridColumn::TComputedText>(
      [&lots, thisYear = std::move(thisYear)] {
        return DrinkingStateMarked(
            DrinkingState(static_cast<int>(lots.FieldByName("BERE_DAL").AsInteger()),
                          static_cast<int>(lots.FieldByName("BERE_ENTRO").AsInteger()),
                          thisYear()));
      });
  return column;
}

std::vector<TGridColumn> WithDrinkingColumn(std::vector<TGridColumn> columns,
                                            const ruduv::TDataSet& lots,
                                            std::function<int()> thisYear) {
  const auto window = std::find_if(columns.begin(), columns.end(), [](const TGridColumn& c) {
    return c.fieldName == "BERE_ENTRO";
  });
  // find_if gives end() when BERE_ENTRO is absent, and inserting there appends the column.
  columns.insert(window == columns.end() ? window : std::next(window),
                 DrinkingColumn(lots, std::move(thisYear)));
  return columns;
}

}  // namespace talvesco
