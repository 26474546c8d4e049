#include "catalogue_location.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <exception>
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
  return info.exists() || info.isSymLink();
}

// Makes `folder` and any missing folder above it, readable by their owner
// alone; false with `error` set when one cannot be made.
bool MakeFolder(const QString& folder, QString& error) {
  if (QFileInfo(folder).isDir()) return true;
  const QString parent = QFileInfo(folder).absolutePath();
  if (parent != folder && !MakeFolder(parent, error)) return false;
  if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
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
  QStringList files = QDir(sampleFolder).entryList({"*.d"}, QDir::Files, QDir::Name);
  files.removeAll(kWineTableFile);
  files.append(kWineTableFile);
  return files;
}

}  // namespace

std::optional<TCatalogueLocation> CatalogueFromArgument(const QString& argument, QString& error) {
  const QFileInfo info(argument);
  if (!info.exists()) {
    error = QString("Il catalogo %1 non esiste.").arg(Quoted(argument));
    return std::nullopt;
  }
  if (info.isDir()) {
    if (!info.isExecutable()) {
      error = QString("La cartella %1 non si può aprire: permesso negato.").arg(Quoted(argument));
      return std::nullopt;
    }
    return TCatalogueLocation{QDir::cleanPath(info.absoluteFilePath())};
  }
  if (!info.isFile()) {
    error = QString("%1 non è un file di tabella né una cartella.").arg(Quoted(argument));
    return std::nullopt;
  }
  if (!info.isReadable()) {
    error = QString("Il catalogo %1 non si può leggere: permesso negato.").arg(Quoted(argument));
    return std::nullopt;
  }
  const QFileInfo file(info.canonicalFilePath());
  return TCatalogueLocation{file.absolutePath(), file.fileName()};
}

QString UserCatalogueFolder() {
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  const QString base =
      QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + "/.local/share";
  return QDir::cleanPath(base + "/talvesco");
}

QString SampleCatalogueFolder(const QString& programFolder) {
  for (const char* relative : {"../share/talvesco/sample", "sample"}) {
    const QString folder = QDir::cleanPath(programFolder + "/" + relative);
    if (QFileInfo(folder + "/" + kWineTableFile).isFile()) return folder;
  }
  return {};
}

std::optional<TCatalogueLocation> UserCatalogue(const QString& programFolder, QString& error) {
  const TCatalogueLocation location{UserCatalogueFolder()};
  if (Exists(location.folder + "/" + location.tableName)) return location;
  const QString sample = SampleCatalogueFolder(programFolder);
  if (sample.isEmpty()) {
    error = QString(
                "In %1 non c'è un catalogo, e il catalogo di esempio da copiarvi non si trova "
                "accanto al programma (%2).")
                .arg(Quoted(location.folder), Quoted(programFolder));
    return std::nullopt;
  }
  if (!MakeFolder(location.folder, error)) return std::nullopt;
  try {
    for (const QString& file : SampleTableFiles(sample)) {
      const QString target = location.folder + "/" + file;
      if (!Exists(target))
        ruduv::TRuduvTable::CopyTableFile((sample + "/" + file).toStdString(),
                                          target.toStdString());
    }
  } catch (const std::exception& e) {
    error = QString("Il catalogo di esempio non si può copiare in %1:\n%2")
                .arg(Quoted(location.folder), QString::fromLocal8Bit(e.what()));
    return std::nullopt;
  }
  return location;
}

}  // namespace talvesco
