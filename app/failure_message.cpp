#include "failure_message.h"

#include <QDir>
#include <QFile>

namespace talvesco {

std::runtime_error Failure(const QString& what, const QString& path, const QString& reason) {
  return std::runtime_error(
      QString("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason).toStdString());
}

QString SystemReason(const std::system_error& error) {
  return QString::fromLocal8Bit(error.code().message());
}

QString ShownPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace talvesco
