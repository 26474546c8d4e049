/*
 * Classifies a year against a lot's drinking window, where 0 means that year was not given.
 */
#include "drinking_state.h"

namespace talvesco {

TDrinkingState DrinkingState(int bereDal, int bereEntro, int year) {
  if (bereDal == 0 && bereEntro == 0) return dwNoWindow;
  if (bereDal != 0 && year < bereDal) return dwWait;
  // For a window from 2024 to 2028, 2026 is ready, 2028 the last year and 2029 past; without
  // BERE_ENTRO, every year from BERE_DAL on is ready.
  if (bereEntro == 0 || year < bereEntro) return dwReady;
  return year == bereEntro ? dwLastYear : dwPast;
}

}  // namespace talvesco
