// What a failed save or export tells the user: in Italian what failed and on
// which file, then the system's reason as the system words it:
// "Impossibile salvare il catalogo /home/anna/vini.d: Permission denied".
#pragma once

#include <QString>
#include <stdexcept>
#include <string>
#include <system_error>

namespace talvesco {

// `what` names the work ("Impossibile salvare il catalogo").
std::runtime_error Failure(const QString& what, const QString& path, const QString& reason);
// The reason of a file system's error, without the path it names.
QString SystemReason(const std::system_error& error);
// The path a file system's error names (the engine's errors name one).
std::string FailedPath(const std::system_error& error);
// A path of the file system's bytes, to show.
QString ShownPath(const std::string& path);

}  // namespace talvesco
