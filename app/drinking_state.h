// Where a lot stands in its drinking window (BERE_DAL to BERE_ENTRO, both
// years included) in a given year. Qt-free, for the statistics' counting.
#pragma once

namespace talvesco {

enum TDrinkingState {
  dwNoWindow,  // neither year given
  dwWait,      // before BERE_DAL: "da aspettare"
  dwReady,     // within the window, before its last year: "pronto"
  dwLastYear,  // the year of BERE_ENTRO: "ultimo anno"
  dwPast,      // after BERE_ENTRO: "oltre"
};
inline constexpr int kDrinkingStates = dwPast + 1;

// 0 for a year not given: a window with only its first year is open-ended,
// one with only its last begins now.
TDrinkingState DrinkingState(int bereDal, int bereEntro, int year);

}  // namespace talvesco
