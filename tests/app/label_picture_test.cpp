// A label's picture: what a user drops or chooses becomes at most 1600 pixels
// on its long side, as JPEG; what is no picture, a damaged one, a file too
// large or no file at all is refused with a message, and nothing comes back
// to be stored.
#include <sys/stat.h>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "label_picture.h"

using namespace talvesco;

namespace {

// A picture of `size` in `format`, with a drawing on it.
QByteArray Picture(const QSize& size, const char* format, bool transparent = false) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(transparent ? Qt::transparent : QColor(250, 240, 220));
  QPainter painter(&image);
  painter.setBrush(QColor(120, 20, 40));
  painter.drawEllipse(QRect(QPoint(0, 0), size).adjusted(4, 4, -4, -4));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A BMP header that claims `width` x `height` pixels, with no pixels after it.
QByteArray BmpHeader(qint32 width, qint32 height) {
  QByteArray header(54, '\0');
  const auto put = [&header](int at, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) header[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  header[0] = 'B';
  header[1] = 'M';
  put(2, 54, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, quint32(width), 4);
  put(22, quint32(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  return header;
}

}  // namespace

class LabelPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void picturesBecomeJpegOfAtMostTheLongSide_data();
  void picturesBecomeJpegOfAtMostTheLongSide();
  void transparencyBecomesWhite();
  void badBytesAreRefused_data();
  void badBytesAreRefused();
  void filesThatCannotBeLabels();
};

void LabelPictureTest::picturesBecomeJpegOfAtMostTheLongSide_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("stored");
  QTest::newRow("wide PNG") << Picture({3200, 1000}, "PNG") << QSize(1600, 500);
  QTest::newRow("tall JPEG") << Picture({900, 2400}, "JPEG") << QSize(600, 1600);
  QTest::newRow("small PNG kept its size") << Picture({300, 200}, "PNG") << QSize(300, 200);
  QTest::newRow("BMP at the limit") << Picture({1600, 1200}, "BMP") << QSize(1600, 1200);
}

void LabelPictureTest::picturesBecomeJpegOfAtMostTheLongSide() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, stored);
  QString error;
  const std::optional<QByteArray> label = LabelFromBytes(bytes, "etichetta", error);
  QVERIFY2(label.has_value(), qPrintable(error));
  QVERIFY(label->startsWith("\xFF\xD8\xFF"));  // a JPEG
  const QImage back = QImage::fromData(*label, "JPEG");
  QCOMPARE(back.size(), stored);
  // The drawing is still there: wine red in the middle.
  const QColor middle = back.pixelColor(back.width() / 2, back.height() / 2);
  QVERIFY2(middle.red() > 80 && middle.green() < 60, qPrintable(middle.name()));
}

void LabelPictureTest::transparencyBecomesWhite() {
  QString error;
  const std::optional<QByteArray> label =
      LabelFromBytes(Picture({200, 100}, "PNG", true), "trasparente", error);
  QVERIFY2(label.has_value(), qPrintable(error));
  const QColor corner = QImage::fromData(*label, "JPEG").pixelColor(1, 1);
  QVERIFY2(corner.lightness() > 240, qPrintable(corner.name()));
}

void LabelPictureTest::badBytesAreRefused_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  QTest::newRow("text") << QByteArray("Barolo 2016, scaffale 3\n")
                        << "Il file \"x\" non è un'immagine: l'etichetta non è stata cambiata.";
  QTest::newRow("empty") << QByteArray()
                         << "Il file \"x\" non è un'immagine: l'etichetta non è stata cambiata.";
  QTest::newRow("PNG cut after its header")
      << Picture({400, 300}, "PNG").left(60) << "L'immagine \"x\" è danneggiata";
  QTest::newRow("header claiming 72 million pixels")
      << BmpHeader(9000, 8000)
      << "L'immagine \"x\" è troppo grande (9000 x 8000 pixel): l'etichetta non è stata "
         "cambiata.";
}

void LabelPictureTest::badBytesAreRefused() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  QString error;
  QVERIFY(!LabelFromBytes(bytes, "x", error).has_value());
  QVERIFY2(error.startsWith(message), qPrintable(error));
}

void LabelPictureTest::filesThatCannotBeLabels() {
  QTemporaryDir folder;
  QString error;
  // Missing.
  QVERIFY(!LabelFromFile(folder.filePath("manca.jpg"), error));
  QVERIFY2(error.contains("non esiste"), qPrintable(error));
  // A folder, and a FIFO, which would block a read.
  QVERIFY(!LabelFromFile(folder.path(), error));
  QVERIFY2(error.contains("non è un file di immagine"), qPrintable(error));
  const QString fifo = folder.filePath("tubo.jpg");
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QVERIFY(!LabelFromFile(fifo, error));
  QVERIFY2(error.contains("non è un file di immagine"), qPrintable(error));
  // 100 MB (sparse: nothing is written), refused before it is read.
  QFile huge(folder.filePath("enorme.jpg"));
  QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(100 * 1024 * 1024));
  huge.close();
  QVERIFY(!LabelFromFile(huge.fileName(), error));
  QCOMPARE(error, QString::fromUtf8("Il file \"enorme.jpg\" è troppo grande per un'etichetta "
                                    "(100 MB; al massimo 40 MB)."));
  // A picture file is taken, and named in its messages by its name.
  QFile good(folder.filePath("barolo.png"));
  QVERIFY(good.open(QIODevice::WriteOnly));
  good.write(Picture({640, 480}, "PNG"));
  good.close();
  QVERIFY2(LabelFromFile(good.fileName(), error).has_value(), qPrintable(error));
}

QTEST_GUILESS_MAIN(LabelPictureTest)
#include "label_picture_test.moc"
