// The pictures of the record navigator's buttons, drawn here: first |<,
// prior <, next >, last >|, insert +, delete -, edit (a pencil), post (a
// tick), cancel (a cross), refresh (a round arrow). Qt makes the disabled look
// from them (QIcon::Disabled).
#pragma once

#include <QIcon>

#include "navigate_button.h"

namespace talvesco {

QIcon NavigatorPicture(TNavigateBtn button);

}  // namespace talvesco
