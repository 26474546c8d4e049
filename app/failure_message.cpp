/*
 * Builds the texts of failure messages: Failure joins the work, the path in native separators and
 * the reason into a runtime_error. SystemReason and FailedPath split a system_error's what() into
 * its reason and its path.
 */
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

std::string FailedPath(const std::system_error& error) {
  // what() is "<path>: <reason>".
  std::string text = error.what();
  const std::string reason = ": " + error.code().message();
  // When what() does not end in ": <reason>", the whole text is returned as the path.
  if (text.ends_with(reason)) text.resize(text.size() - reason.size());
  return text;
}

QString ShownPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace talvesco
