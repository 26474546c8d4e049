/*
 * Reads the maker's name, address, phone and web lines from the UTF-8 resource, each value
 * trimmed; a resource that does not open leaves all four empty.
 */
#include "maker_lines.h"

#include <QFile>
#include <QTextStream>

namespace talvesco {

TMakerLines TMakerLines::Load() {
  TMakerLines lines;
  QFile file(":/maker.txt");
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const qsizetype equals = line.indexOf('=');
    // Comment lines and lines without "=" are skipped, and a key that appears twice keeps its last
    // text.
    if (line.startsWith('#') || equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString text = line.mid(equals + 1).trimmed();
    if (key == "name") lines.name = text;
    if (key == "address") lines.address = text;
    if (key == "phone") lines.phone = text;
    if (key == "web") lines.web = text;
  }
  return lines;
}

}  // namespace talvesco
