// The words of a lot's place in its drinking window (drinking_state.h).
#pragma once

#include <QString>

#include "drinking_state.h"

namespace talvesco {

// The state's words, empty for none.
QString DrinkingStateText(TDrinkingState state);

}  // namespace talvesco
