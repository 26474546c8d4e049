#include "drinking_window.h"

namespace talvesco {

TDrinkingState DrinkingState(int bereDal, int bereEntro, int year) {
  if (bereDal == 0 && bereEntro == 0) return dwNoWindow;
  if (bereDal != 0 && year < bereDal) return dwWait;
  if (bereEntro == 0 || year < bereEntro) return dwReady;
  return year == bereEntro ? dwLastYear : dwPast;
}

QString DrinkingStateText(TDrinkingState state) {
  switch (state) {
    case dwWait:
      return "da aspettare";
    case dwReady:
      return "pronto";
    case dwLastYear:
      return "ultimo anno";
    case dwPast:
      return "oltre";
    case dwNoWindow:
      break;
  }
  return {};
}

}  // namespace talvesco
