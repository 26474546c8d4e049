// Where the window's catalogue is: named on the command line (a table file, or
// a folder holding the wine table), or else the user's own, in the user's data
// folder, which a new user is given the sample catalogue in.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace talvesco {

// The wine table's file in a catalogue's folder.
inline constexpr const char* kWineTableFile = "vini.d";

// Paths in the file system's bytes, whatever their encoding: a folder whose
// name is not UTF-8 is opened all the same.
struct TCatalogueLocation {
  // The folder that the database points at, absolute.
  std::string folder;
  // The table file in it.
  std::string tableName = kWineTableFile;
};

// The catalogue that a command-line argument names: a table file (a link is
// followed, so that saving replaces the file it leads to, not the link), or a
// folder's "vini.d". nullopt with `error` set, in Italian, when the argument
// does not exist, cannot be read, or is neither a file nor a folder (a FIFO
// would block the open).
std::optional<TCatalogueLocation> CatalogueFromArgument(const std::string& argument,
                                                        QString& error);

// The user's catalogue folder: "talvesco" in $XDG_DATA_HOME, or in
// ~/.local/share when that is not set to an absolute path.
QString UserCatalogueFolder();

// The sample catalogue's folder beside the program: "../share/talvesco/sample"
// from an installed program's folder, "sample" in the build tree's. Empty when
// neither holds the wine table.
QString SampleCatalogueFolder(const QString& programFolder);

// The user's catalogue, given the sample catalogue when its folder holds no
// wine table: the folder is made (readable by its owner alone, as user data
// is) and each table file of the sample copied whole through a temporary
// file, the wine table last, so that an interrupted copy leaves no catalogue,
// never a part of one. Files already in the folder are kept. nullopt with
// `error` set, in Italian, when there is no sample to give beside
// `programFolder`, or the folder cannot be made or a file copied.
std::optional<TCatalogueLocation> UserCatalogue(const QString& programFolder, QString& error);

}  // namespace talvesco
