// A lot's label picture in the cellar's window, driven as a user drives it:
// an image file dropped on the box, or chosen with its button, becomes the
// label, a JPEG of at most 1600 pixels on its long side, with the lot in edit
// state until it is posted and saved; a file that is no picture, a damaged or
// a huge one is refused with a message and changes nothing; the label is
// removed with its button.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

#include "cellar.h"
#include "cellar_window.h"
#include "db_edit.h"
#include "db_navigator.h"
#include "file_choice.h"
#include "label_box.h"
#include "main_window.h"
#include "startup.h"
#include "user_input.h"
#include "window_test_session.h"

using namespace talvesco;

namespace {

constexpr const char* kPassword = talvesco::testing::kSamplePassword;

// A picture of `size` saved as `path`: a wine-red label on a cream ground.
void WritePicture(const QString& path, const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(250, 240, 220));
  QPainter painter(&image);
  painter.fillRect(
      QRect(QPoint(0, 0), size)
          .adjusted(size.width() / 4, size.height() / 4, -size.width() / 4, -size.height() / 4),
      QColor(120, 20, 40));
  painter.end();
  QVERIFY(image.save(path));
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Drops the file at `path` on `target` as a file manager does; true when the
// target took the drag.
bool Drop(QWidget* target, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint centre = target->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // The label is stored once the drop is over.
  QCoreApplication::processEvents();
  return drop.isAccepted();
}

QByteArray Label(ruduv::TRuduvTable& lots) {
  return QByteArray::fromStdString(lots.FieldByName("ETICHETTA").AsString());
}

}  // namespace

class LabelBoxTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void aDroppedPictureIsStoredAsJpeg();
  void aBadFileIsRefusedAndChangesNothing_data();
  void aBadFileIsRefusedAndChangesNothing();
  void chosenByTheButtonAndRemoved();
  void nothingIsTakenWithoutALot();

 private:
  // The cellar's window on a copy of the sample, with one lot posted for the
  // current card; null when it did not open.
  TCellarWindow* OpenCellarWithALot();
  ruduv::TRuduvTable& Lots() { return Cellar(*window_).Table2; }
  bool SaveButtonEnabled() { return Controls(*window_).BitBtn1->isEnabled(); }
  void Save() { QTest::mouseClick(Controls(*window_).BitBtn1, Qt::LeftButton); }

  std::unique_ptr<TMain> window_;
};

void LabelBoxTest::initTestCase() {
  PrepareApplication(*qApp);
}

void LabelBoxTest::init() {
  StartSession();
}

void LabelBoxTest::cleanup() {
  SetFileChooser({});
  window_.reset();
  EndSession();
}

TCellarWindow* LabelBoxTest::OpenCellarWithALot() {
  CopySample();
  window_ = OpenWindow(kPassword);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  TCellarWindow* cellar = CellarWindow(*window_);
  if (cellar == nullptr || !cellar->isVisible()) return nullptr;
  cellar->DBNavigator2->BtnClick(nbInsert);
  cellar->LotEdits[0]->setFocus(Qt::TabFocusReason);
  cellar->LotEdits[0]->selectAll();
  talvesco::testing::TypeText(cellar->LotEdits[0], "2018");
  cellar->DBNavigator2->BtnClick(nbPost);
  return errors_.isEmpty() && Lots().RecordCount() == 1 ? cellar : nullptr;
}

void LabelBoxTest::aDroppedPictureIsStoredAsJpeg() {
  TCellarWindow* opened = OpenCellarWithALot();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TLabelBox& box = *opened->LabelBox;
  QVERIFY(box.Picture().isNull());
  QVERIFY(!box.RemoveButton->isEnabled());
  Save();
  QVERIFY(!SaveButtonEnabled());

  const QString path = folder_->filePath("etichetta.png");
  WritePicture(path, QSize(3200, 1600));
  QVERIFY(Drop(&box, path));
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  // In edit state as after typing, the catalogue's save button on.
  QCOMPARE(Lots().State(), ruduv::dsEdit);
  QVERIFY(SaveButtonEnabled());
  const QByteArray stored = Label(Lots());
  QVERIFY(stored.startsWith("\xFF\xD8\xFF"));
  const QImage label = QImage::fromData(stored, "JPEG");
  QCOMPARE(label.size(), QSize(1600, 800));
  // Shown: the red middle of the label in the middle of the box.
  QCOMPARE(box.Picture().size(), QSize(1600, 800));
  QVERIFY(box.RemoveButton->isEnabled());
  const QImage shown = box.grab().toImage();
  const QColor middle = shown.pixelColor(shown.rect().center());
  QVERIFY2(middle.red() > 90 && middle.green() < 60, qPrintable(middle.name()));

  // Posted, it is a modified lot; saved and read again, the same bytes.
  opened->DBNavigator2->BtnClick(nbPost);
  QCOMPARE(Lots().UpdateStatus(), ruduv::usModified);
  Save();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(window_->close());
  window_ = OpenWindow(kPassword);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  QCOMPARE(Lots().RecordCount(), 1);
  QCOMPARE(Label(Lots()), stored);
  QCOMPARE(CellarWindow(*window_)->LabelBox->Picture().size(), QSize(1600, 800));
}

void LabelBoxTest::aBadFileIsRefusedAndChangesNothing_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<qint64>("size");  // grown to, when not 0
  QTest::addColumn<QString>("message");

  QTest::newRow("no picture") << QByteArray("VINO;ANNATA\nBarolo;2016\n") << qint64(0)
                              << QString::fromUtf8("non è un'immagine");
  QByteArray png;
  {
    const QString path = QDir::temp().filePath("label_box_test_whole.png");
    WritePicture(path, QSize(400, 300));
    QFile whole(path);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    png = whole.readAll();
    whole.remove();
  }
  QTest::newRow("damaged") << png.left(60) << qint64(0) << QString::fromUtf8("è danneggiata");
  // 100 MB, sparse: nothing of it is ever read.
  QTest::newRow("huge") << png << qint64(100) * 1024 * 1024
                        << QString::fromUtf8("è troppo grande per un'etichetta");
}

void LabelBoxTest::aBadFileIsRefusedAndChangesNothing() {
  QFETCH(QByteArray, bytes);
  QFETCH(qint64, size);
  QFETCH(QString, message);
  TCellarWindow* opened = OpenCellarWithALot();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TLabelBox& box = *opened->LabelBox;
  // A label there already, saved.
  const QString good = folder_->filePath("buona.png");
  WritePicture(good, QSize(300, 400));
  QVERIFY(box.StoreFile(good));
  opened->DBNavigator2->BtnClick(nbPost);
  Save();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  const QByteArray before = Label(Lots());

  const QString bad = folder_->filePath("cattiva.jpg");
  WriteBytes(bad, bytes);
  if (size != 0) QVERIFY(QFile::resize(bad, size));
  Drop(&box, bad);
  QCOMPARE(errors_.size(), 1);
  QVERIFY2(errors_[0].contains(message), qPrintable(errors_[0]));
  QVERIFY2(errors_[0].contains("cattiva.jpg"), qPrintable(errors_[0]));
  QCOMPARE(Lots().State(), ruduv::dsBrowse);
  QVERIFY(!SaveButtonEnabled());
  QCOMPARE(Label(Lots()), before);
  QCOMPARE(box.Picture().size(), QSize(300, 400));
}

void LabelBoxTest::chosenByTheButtonAndRemoved() {
  TCellarWindow* opened = OpenCellarWithALot();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TLabelBox& box = *opened->LabelBox;
  const QString path = folder_->filePath("etichetta.bmp");
  WritePicture(path, QSize(500, 700));
  QString filter;
  SetFileChooser(
      [&](QWidget*, TFileAccess access, const QString&, const QString&, const QString& offered) {
        filter = offered;
        return access == TFileAccess::Read ? path : QString();
      });
  QApplication::setActiveWindow(opened);
  // Enter in a field of the dialog is no press of the button.
  opened->LotEdits[3]->setFocus();
  QTest::keyClick(opened->LotEdits[3], Qt::Key_Return);
  QTest::qWait(200);
  QVERIFY(filter.isEmpty());
  // Reached from the keyboard by its mnemonic.
  QTest::keyClick(opened, Qt::Key_E, Qt::AltModifier);
  // A mnemonic presses its button as a click would show it, a moment later.
  QTRY_VERIFY(!filter.isEmpty());
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY2(filter.startsWith("Immagini (") && filter.contains("*.bmp"), qPrintable(filter));
  QCOMPARE(QImage::fromData(Label(Lots()), "JPEG").size(), QSize(500, 700));
  opened->DBNavigator2->BtnClick(nbPost);
  Save();

  QTest::keyClick(opened, Qt::Key_T, Qt::AltModifier);
  QTRY_COMPARE(Lots().State(), ruduv::dsEdit);
  QVERIFY(Lots().FieldByName("ETICHETTA").IsNull());
  QVERIFY(box.Picture().isNull());
  QVERIFY(!box.RemoveButton->isEnabled());
  // Cancelled, the label is back.
  opened->DBNavigator2->BtnClick(nbCancel);
  QCOMPARE(box.Picture().size(), QSize(500, 700));
  QVERIFY(box.RemoveButton->isEnabled());
}

void LabelBoxTest::nothingIsTakenWithoutALot() {
  CopySample();
  window_ = OpenWindow(kPassword);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  TCellarWindow* opened = CellarWindow(*window_);
  QVERIFY(opened != nullptr);
  QCOMPARE(Lots().RecordCount(), 0);
  QVERIFY(!opened->LabelBox->ChooseButton->isEnabled());
  const QString path = folder_->filePath("etichetta.png");
  WritePicture(path, QSize(200, 200));
  QVERIFY(!Drop(opened->LabelBox, path));
  QCOMPARE(Lots().State(), ruduv::dsBrowse);
  QVERIFY(!SaveButtonEnabled());
}

QTEST_MAIN(LabelBoxTest)
#include "label_box_test.moc"
