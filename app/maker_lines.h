// The maker's lines of the information dialog, read from the text resource
// ":/maker.txt" (lines "key=text"; "#" starts a comment), which whoever ships
// the program fills in.
#pragma once

#include <QString>

namespace talvesco {

struct TMakerLines {
  QString name;
  QString address;
  QString phone;
  QString web;

  static TMakerLines Load();
};

}  // namespace talvesco
