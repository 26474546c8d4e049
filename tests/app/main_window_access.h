// The window's controls for its tests, which drive and read them as a user
// sees them; nothing else reaches them.
#pragma once

#include "main_window.h"

namespace talvesco {

struct TMainTestAccess {
  static TMainControls& Controls(TMain& window) { return window; }
};

inline TMainControls& Controls(TMain& window) {
  return TMainTestAccess::Controls(window);
}

}  // namespace talvesco
