// What the program remembers between starts: the window's place and size,
// the information dialog's place, the find box's column and its choice about
// accents, and the catalogue opened last, which the next start opens while
// it can (else the user's own, saying why).
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <memory>

#include "card_menu.h"
#include "find_edit.h"
#include "info_dialog.h"
#include "main_window.h"
#include "main_window_access.h"
#include "remembered.h"
#include "startup.h"
#include "window_test_session.h"

using namespace talvesco;
using talvesco::testing::ScopedEnvironment;

class RememberedTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareApplication(*qApp); }
  void init() {
    StartSession();
    CopySample();
  }
  void cleanup() { EndSession(); }

  void choicesComeBackAtTheNextStart();
  void theLastCatalogueOpensAtTheNextStart();
  void recentCataloguesKeepTheLatestFew();

 private:
  QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }
  // The program's start, as far as the window: placed, shown and opened.
  std::unique_ptr<TMain> Start() const {
    auto window = std::make_unique<TMain>(TMainSettings{
        QFile::encodeName(folder_->path()).toStdString(), talvesco::testing::kSamplePassword});
    ShowAndOpen(*window);
    return window;
  }
  // The folder whose "sample" the user's catalogue is copied from.
  static QString ProgramFolder() { return QFileInfo(SAMPLE_CATALOGUE_DIR).absolutePath(); }
};

void RememberedTest::choicesComeBackAtTheNextStart() {
  const QRect place(130, 90, 760, 560);
  const QPoint infoPlace(40, 50);
  {
    std::unique_ptr<TMain> window = Start();
    window->setGeometry(place);
    Controls(*window).ComboBox1->setCurrentIndex(Controls(*window).ComboBox1->findText("Vitigno"));
    Controls(*window).CardMenu->IgnoreAccents->trigger();
    Controls(*window).frmInfo->show();
    Controls(*window).frmInfo->move(infoPlace);
    Controls(*window).frmInfo->hide();
    QVERIFY(window->close());
  }
  std::unique_ptr<TMain> window = Start();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(window->geometry(), place);
  QCOMPARE(Controls(*window).ComboBox1->currentText(), QString("Vitigno"));
  QCOMPARE(Controls(*window).FindEdit1->DataField(), QString("VITIGNO"));
  QVERIFY(Controls(*window).FindEdit1->IgnoreAccents());
  QVERIFY(Controls(*window).CardMenu->IgnoreAccents->isChecked());
  // Within the frame's margin, which a hidden dialog's place may leave out.
  QVERIFY2((Controls(*window).frmInfo->pos() - infoPlace).manhattanLength() <= 8,
           qPrintable(QString("%1,%2").arg(Controls(*window).frmInfo->x()).arg(Controls(*window).frmInfo->y())));
}

void RememberedTest::theLastCatalogueOpensAtTheNextStart() {
  ScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(Path("dati")));
  QVERIFY(QDir(folder_->path()).mkdir("cantina"));
  QVERIFY(QFile::copy(CatalogueFile(), Path("cantina/altro.d")));
  const auto toOpen = [](QString& notice) {
    QString error;
    const std::optional<TCatalogueLocation> location =
        CatalogueToOpen(TStartupOptions{}, ProgramFolder(), error, notice);
    return location ? location->folder + "/" + location->tableName : error.toStdString();
  };
  QString notice;
  // A first start: the user's own catalogue, given the sample.
  const std::string users = QFile::encodeName(Path("dati/talvesco")).toStdString() + "/vini.d";
  QCOMPARE(toOpen(notice), users);
  // Once another was opened, that one.
  RememberCatalogue(QFile::encodeName(Path("cantina/altro.d")));
  QCOMPARE(toOpen(notice), QFile::encodeName(Path("cantina/altro.d")).toStdString());
  QVERIFY(notice.isEmpty());
  // Gone since: the user's own, and the user is told why.
  QVERIFY(QFile::remove(Path("cantina/altro.d")));
  QCOMPARE(toOpen(notice), users);
  QVERIFY2(notice.contains("altro.d") && notice.endsWith("Si apre il catalogo dell'utente."),
           qPrintable(notice));
  // A catalogue named on the command line is opened whatever was last.
  TStartupOptions named;
  named.catalogue = QFile::encodeName(Path("vini.d")).toStdString();
  QString error;
  QCOMPARE(CatalogueToOpen(named, ProgramFolder(), error, notice)->folder,
           QFile::encodeName(QFileInfo(folder_->path()).canonicalFilePath()).toStdString());
}

void RememberedTest::recentCataloguesKeepTheLatestFew() {
  for (int i = 0; i < kRecentCatalogues + 2; ++i)
    RememberCatalogue(QByteArray("/cataloghi/") + QByteArray::number(i) + ".d");
  RememberCatalogue("/cataloghi/3.d");
  const QList<QByteArray> recent = RecentCatalogues();
  QCOMPARE(recent.size(), kRecentCatalogues);
  QCOMPARE(recent.front(), QByteArray("/cataloghi/3.d"));
  QCOMPARE(recent.count("/cataloghi/3.d"), 1);
  QCOMPARE(recent[1], QByteArray("/cataloghi/7.d"));
}

QTEST_MAIN(RememberedTest)
#include "remembered_test.moc"
