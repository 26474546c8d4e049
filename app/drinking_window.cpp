/*
 * Gives each drinking state its Italian words; dwNoWindow breaks out of the switch and gets an
 * empty string.
 */
#include "drinking_window.h"

namespace talvesco {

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
