// The window under a dark palette and at twice the scale: the light rows of
// changed and new cards keep dark text, and pictures of both are kept in
// pictures/ for a person to look at.
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QStyleFactory>
#include <QtTest>
#include <memory>

#include "dark_palette.h"
#include "info_dialog.h"
#include "main_window.h"
#include "main_window_access.h"
#include "sort_db_grid.h"
#include "startup.h"
#include "window_test_session.h"

using namespace talvesco;

namespace {

// How many pixels of `area` are dark: text drawn dark on a light row.
int DarkPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (QColor(image.pixel(x, y)).lightnessF() < 0.35) ++count;
  return count;
}

}  // namespace

class AppearanceTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareApplication(*qApp);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
  }
  void init() {
    StartSession();
    CopySample();
  }
  void cleanup() {
    QApplication::setPalette(QPalette());
    EndSession();
  }

  void changedRowsStayReadableUnderADarkPalette();
  void twiceTheScale();
};

void AppearanceTest::changedRowsStayReadableUnderADarkPalette() {
  QApplication::setPalette(talvesco::testing::DarkPalette());
  std::unique_ptr<TMain> window = OpenWindow(talvesco::testing::kSamplePassword);
  // The second card changed (light yellow), the first current (highlighted).
  window->Table1.First();
  window->Table1.Next();
  window->Table1.Edit();
  window->Table1.FieldByName("VINO").setAsString("Barbera d'Asti");
  window->Table1.Post();
  window->Table1.First();
  QTest::qWait(50);
  TSortDBGrid& grid = *Controls(*window).DBGrid1;
  const QImage picture = grid.viewport()->grab().toImage();
  // Inside the card's name cell, off the grid's lines.
  const QRect changedCell = grid.visualRect(grid.model()->index(1, 0)).adjusted(2, 2, -2, -2);
  QVERIFY2(DarkPixels(picture, changedCell) > 20, "the changed row's text is not dark");
  QVERIFY(window->grab().save(QStringLiteral(PICTURES_DIR "/dark_main_window.png")));
  Controls(*window).frmInfo->show();
  QVERIFY(Controls(*window).frmInfo->grab().save(QStringLiteral(PICTURES_DIR "/dark_information_dialog.png")));
  Controls(*window).frmInfo->hide();
}

void AppearanceTest::twiceTheScale() {
  // The program's own picture of the window, as a desktop at 200 % shows it.
  const auto picture = [this](const QByteArray& scale, const QString& name) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", scale);
    environment.insert("XDG_CONFIG_HOME", folder_->filePath(".config"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(TALVESCO_PROGRAM, {"--screenshot", name, CatalogueFile()});
    return program.waitForFinished(60000) && program.exitCode() == 0 ? QImage(name) : QImage();
  };
  const QImage normal = picture("1", folder_->filePath("normal.png"));
  const QImage large = picture("2", QStringLiteral(PICTURES_DIR "/scale_200_main_window.png"));
  QVERIFY(!normal.isNull() && !large.isNull());
  QCOMPARE(large.size(), normal.size() * 2);
}

QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
