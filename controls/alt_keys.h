// Alt with a key is a command's key (a button's mnemonic, a menu's), never
// typing. Qt hands a control the Alt keys that no command took, and a line
// edit would type their letter: Alt+S while the save button is off would put
// an "s" into the card. The controls leave such keys alone. AltGr, which
// types the third character of a key, is not Alt on X11 and Wayland.
#pragma once

#include <QKeyEvent>

namespace talvesco {

// A key pressed with Alt that carries a character to type.
inline bool IsAltCommandKey(const QKeyEvent& event) {
  return (event.modifiers() & Qt::AltModifier) && !event.text().isEmpty() &&
         event.text().front().isPrint();
}

}  // namespace talvesco
