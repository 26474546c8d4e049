/*
 * Resolves where the catalogue is. CatalogueFromArgument checks a command-line path with POSIX
 * stat and access on its raw bytes, and returns either a normalised folder or a canonical file's
 * folder and name. UserCatalogue falls back to the user's data folder and, when it holds no wine
 * table, makes the folder and copies the sample's table files into it. Every failure returns
 * nullopt with an Italian message in `error`, which shows paths quoted with native separators.
 */
#include "catalogue_location.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include "dataset/ruduv_table.h"

namespace talvesco {
namespace {

QString Quoted(const QString& path) {
  return "\"" + QDir::toNativeSeparators(path) + "\"";
}

// True when `path` names something, a dangling link included.
bool Exists(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links and is false for a dangling one. isSymLink counts that name as taken,
  // so no copy is written over it.
  return info.exists() || info.isSymLink();
}

// Makes `folder` and any missing folder above it, readable by their owner
// alone; false with `error` set when one cannot be made.
bool MakeFolder(const QString& folder, QString& error) {
  // Recursion stops at the first existing folder. The root is its own parent, which ends it there
  // too.
  if (QFileInfo(folder).isDir()) return true;
  const QString parent = QFileInfo(folder).absolutePath();
  if (parent != folder && !MakeFolder(parent, error)) return false;
  // EEXIST is allowed because something may appear between the check and mkdir. The isDir test
  // below then refuses a file. The mode is further narrowed by the umask.
  if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
    // Saved at once, before other calls can change errno.
    const int reason = errno;
    error = QString("La cartella %1 non si può creare: %2")
                .arg(Quoted(folder), QString::fromLocal8Bit(std::strerror(reason)));
    return false;
  }
  if (!QFileInfo(folder).isDir()) {
    error = QString("%1 non è una cartella.").arg(Quoted(folder));
    return false;
  }
  return true;
}

// The sample's table files, the wine table last.
QStringList SampleTableFiles(const QString& sampleFolder) {
  // The wine table is removed and appended so it comes exactly once and last. {"cantina.d",
  // "vini.d", "z.d"} becomes {"cantina.d", "z.d", "vini.d"}.
  QStringList files = QDir(sampleFolder).entryList({"*.d"}, QDir::Files, QDir::Name);
  files.removeAll(kWineTableFile);
  files.append(kWineTableFile);
  return files;
}

}  // namespace

std::optional<TCatalogueLocation> CatalogueFromArgument(const std::string& argument,
                                                        QString& error) {
  // The argument's bytes are looked at as they are; Qt's file names would
  // turn those that are not UTF-8 into others.
  const QString shown = Quoted(QFile::decodeName(QByteArray::fromStdString(argument)));
  struct stat info {};
  // stat follows links, so a link to a folder counts as a folder and a dangling link fails here.
  if (::stat(argument.c_str(), &info) != 0) {
    error = QString("Il catalogo %1 non esiste.").arg(shown);
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    // Search permission on a folder is what reaching the files in it needs.
    if (::access(argument.c_str(), X_OK) != 0) {
      error = QString("La cartella %1 non si può aprire: permesso negato.").arg(shown);
      return std::nullopt;
    }
    // Without a current directory to read, a relative name stays relative.
    std::error_code failure;
    std::filesystem::path folder = std::filesystem::absolute(argument, failure);
    if (failure) folder = argument;
    // Removes "." and ".." by text alone, without resolving links, then drops a trailing slash
    // unless the path is "/". "/a/./b/" gives "/a/b/" and then "/a/b".
    std::string cleaned = folder.lexically_normal().native();
    if (cleaned.size() > 1 && cleaned.ends_with('/')) cleaned.pop_back();
    return TCatalogueLocation{cleaned};
  }
  if (!S_ISREG(info.st_mode)) {
    error = QString("%1 non è un file di tabella né una cartella.").arg(shown);
    return std::nullopt;
  }
  if (::access(argument.c_str(), R_OK) != 0) {
    error = QString("Il catalogo %1 non si può leggere: permesso negato.").arg(shown);
    return std::nullopt;
  }
  std::error_code failure;
  // Resolves every link, so the folder and name are those of the file the argument leads to.
  const std::filesystem::path file = std::filesystem::canonical(argument, failure);
  if (failure) {
    error = QString("Il catalogo %1 non si può leggere: %2.")
                .arg(shown, QString::fromLocal8Bit(failure.message()));
    return std::nullopt;
  }
  return TCatalogueLocation{file.parent_path().native(), file.filename().native()};
}

QString UserCatalogueFolder() {
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative or unset XDG_DATA_HOME is ignored, as the XDG base directory rules require.
  const QString base =
      QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + "/.local/share";
  return QDir::cleanPath(base + "/talvesco");
}

QString SampleCatalogueFolder(const QString& programFolder) {
  for (const char* relative : {"../share/talvesco/sample", "sample"}) {
    const QString folder = QDir::cleanPath(programFolder + "/" + relative);
    // The installed layout is tried before the build tree's. The first folder whose wine table is
    // a regular file wins.
    if (QFileInfo(folder + "/" + kWineTableFile).isFile()) return folder;
  }
  return {};
}

std::optional<TCatalogueLocation> UserCatalogue(const QString& programFolder, QString& error) {
  const QString folder = UserCatalogueFolder();
  // encodeName gives the file system's bytes for the folder.
  const TCatalogueLocation location{QFile::encodeName(folder).toStdString()};
  if (Exists(folder + "/" + kWineTableFile)) return location;
  const QString sample = SampleCatalogueFolder(programFolder);
  if (sample.isEmpty()) {
    error = QString(
                "In %1 non c'è un catalogo, e il catalogo di esempio da copiarvi non si trova "
                "accanto al programma (%2).")
                .arg(Quoted(folder), Quoted(programFolder));
    return std::nullopt;
  }
  if (!MakeFolder(folder, error)) return std::nullopt;
  try {
    for (const QString& file : SampleTableFiles(sample)) {
      const QString target = folder + "/" + file;
      // Files already present are skipped, so a rerun after an interrupted copy adds only the
      // missing ones. Since the wine table goes last, its presence marks a finished copy.
      if (!Exists(target))
        ruduv::TRuduvTable::CopyTableFile((sample + "/" + file).toStdString(),
                                          target.toStdString());
    }
  } catch (const std::exception& e) {
    // A copy failure arrives as an exception and becomes the message.
    error = QString("Il catalogo di esempio non si può copiare in %1:\n%2")
                .arg(Quoted(folder), QString::fromLocal8Bit(e.what()));
    return std::nullopt;
  }
  return location;
}

}  // namespace talvesco
