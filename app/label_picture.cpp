#include "label_picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace talvesco {
namespace {

// JPEG quality of a stored label: a label stays legible at a fifth of the
// size a lossless picture would take.
constexpr int kLabelQuality = 85;

QString Quoted(const QString& name) {
  return "\"" + name + "\"";
}

// The size a picture of `size` is stored at.
QSize StoredSize(const QSize& size) {
  if (size.width() <= kLabelLongSide && size.height() <= kLabelLongSide) return size;
  return size.scaled(kLabelLongSide, kLabelLongSide, Qt::KeepAspectRatio);
}

std::nullopt_t Damaged(const QString& shownName, const QString& reason, QString& error) {
  error = QString::fromUtf8("L'immagine %1 è danneggiata (%2): l'etichetta non è stata cambiata.")
              .arg(Quoted(shownName), reason);
  return std::nullopt;
}

}  // namespace

std::optional<QByteArray> LabelFromBytes(const QByteArray& bytes, const QString& shownName,
                                         QString& error) {
  QByteArray copy(bytes);
  QBuffer source(&copy);
  source.open(QIODevice::ReadOnly);
  QImageReader reader(&source);
  reader.setAutoTransform(true);
  if (!reader.canRead()) {
    error = QString::fromUtf8("Il file %1 non è un'immagine: l'etichetta non è stata cambiata.")
                .arg(Quoted(shownName));
    return std::nullopt;
  }
  const QSize size = reader.size();
  if (!size.isValid()) return Damaged(shownName, reader.errorString(), error);
  if (qint64(size.width()) * size.height() > kLargestLabelPixels) {
    error = QString::fromUtf8("L'immagine %1 è troppo grande (%2 x %3 pixel): l'etichetta non "
                              "è stata cambiata.")
                .arg(Quoted(shownName))
                .arg(size.width())
                .arg(size.height());
    return std::nullopt;
  }
  // A JPEG is decoded straight at the smaller size, which is also faster.
  reader.setScaledSize(StoredSize(size));
  QImage picture = reader.read();
  if (picture.isNull()) return Damaged(shownName, reader.errorString(), error);
  const QSize stored = StoredSize(picture.size());
  if (stored != picture.size())
    picture = picture.scaled(stored, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // JPEG has no transparency: a transparent background becomes white, as on
  // paper.
  if (picture.hasAlphaChannel()) {
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    picture = opaque;
  }
  QByteArray jpeg;
  QBuffer target(&jpeg);
  target.open(QIODevice::WriteOnly);
  QImageWriter writer(&target, "jpeg");
  writer.setQuality(kLabelQuality);
  if (!writer.write(picture)) {
    error = QString::fromUtf8("L'immagine %1 non si può salvare come JPEG (%2).")
                .arg(Quoted(shownName), writer.errorString());
    return std::nullopt;
  }
  return jpeg;
}

std::optional<QByteArray> LabelFromFile(const QString& path, QString& error) {
  const QFileInfo info(path);
  const QString shown = info.fileName();
  if (!info.exists()) {
    error = QString::fromUtf8("Il file %1 non esiste.").arg(Quoted(path));
    return std::nullopt;
  }
  // Looked at before it is opened: a FIFO would block the window, a device
  // would never end.
  if (!info.isFile()) {
    error = QString::fromUtf8("%1 non è un file di immagine.").arg(Quoted(path));
    return std::nullopt;
  }
  if (info.size() > kLargestLabelFile) {
    error = QString::fromUtf8("Il file %1 è troppo grande per un'etichetta (%2 MB; al massimo "
                              "%3 MB).")
                .arg(Quoted(shown))
                .arg(info.size() / (1024 * 1024))
                .arg(kLargestLabelFile / (1024 * 1024));
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QString::fromUtf8("Il file %1 non si può leggere: %2.")
                .arg(Quoted(path), file.errorString());
    return std::nullopt;
  }
  // Read no further than the limit, should the file have grown since.
  const QByteArray bytes = file.read(kLargestLabelFile + 1);
  if (bytes.size() > kLargestLabelFile) {
    error = QString::fromUtf8("Il file %1 è troppo grande per un'etichetta.").arg(Quoted(shown));
    return std::nullopt;
  }
  return LabelFromBytes(bytes, shown, error);
}

}  // namespace talvesco
