// The window's controls for its tests, which drive and read them as a user
// sees them; nothing else reaches them.
#pragma once

#include "main_window.h"

namespace talvesco {

struct TMainTestAccess {
  static TMainControls& Controls(TMain& window) { return window; }
  // The cellar's window, once "Cantina..." has made it.
  static TCellarWindow* CellarWindow(TMain& window) { return window.cellarWindow_; }
  static TCellar& Cellar(TMain& window) { return *window.cellar_; }
  // "Tutta la cantina", once it has been opened.
  static TWholeCellarWindow* WholeCellarWindow(TMain& window) { return window.wholeCellarWindow_; }
};

inline TMainControls& Controls(TMain& window) {
  return TMainTestAccess::Controls(window);
}

inline TCellarWindow* CellarWindow(TMain& window) {
  return TMainTestAccess::CellarWindow(window);
}

inline TCellar& Cellar(TMain& window) {
  return TMainTestAccess::Cellar(window);
}

inline TWholeCellarWindow* WholeCellarWindow(TMain& window) {
  return TMainTestAccess::WholeCellarWindow(window);
}

}  // namespace talvesco
