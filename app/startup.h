// The program's start-up: the engine first, then the application titled
// "Talvesco" (also the caption of its message boxes) with Qt's own Italian
// texts, the engine's dialogs shown with Qt, and the window on the catalogue.
//
//   talvesco                             the window on the catalogue opened
//                                        last, or else the user's catalogue,
//                                        given the sample at the first start
//                                        (catalogue_location.h)
//   talvesco FILE                        the window on the table file FILE
//   talvesco FOLDER                      the window on FOLDER's "vini.d"
//   talvesco --screenshot PICTURE [...]  a picture of the window, on Qt's
//                                        offscreen platform, saved as PICTURE
//
// The table's password is the setting TALVESCO_PASSWORD (an environment
// variable), CORVASINE when it is not set.
#pragma once

class QApplication;

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "catalogue_location.h"

namespace talvesco {

class TMain;

struct TStartupOptions {
  // The table file or folder named, in the file system's bytes whatever
  // their encoding; empty: the user's catalogue.
  std::string catalogue;
  // Set: save a picture of the window there and end.
  QString screenshot;
};

// The options of a command line (without the program's name); nullopt with
// `error` set when it is not understood.
std::optional<TStartupOptions> ParseArguments(const std::vector<std::string>& arguments,
                                              QString& error);
// The catalogue the window opens: the one named on the command line; without
// one, the catalogue opened last while it can still be opened, or else the
// user's own (with `notice` saying why the last one is not). nullopt with
// `error` set when neither can be.
std::optional<TCatalogueLocation> CatalogueToOpen(const TStartupOptions& options,
                                                  const QString& programFolder, QString& error,
                                                  QString& notice);

// The table's password as Windows-1252 bytes, from TALVESCO_PASSWORD or the
// default; nullopt when the setting holds a character without such a form.
std::optional<std::string> TablePassword();

// Titles the application "Talvesco", ties it to its desktop entry, gives it
// its icon, its fonts and Qt's own Italian texts.
void PrepareApplication(QApplication& application);

// Puts the window where it was when it last closed (centred on the screen
// the first time), shows it, and opens its catalogue once
// it is painted: an error of the open is shown over the window.
void ShowAndOpen(TMain& window);

int RunTalvesco(int argc, char** argv);

}  // namespace talvesco
