// "Apri catalogo..." and "Cataloghi recenti": another catalogue in the window,
// the changes of the one open saved first as closing saves them, or kept with
// the catalogue when the user keeps them; a catalogue that does not open
// leaves the window on the one it had.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "card_menu.h"
#include "file_choice.h"
#include "main_window.h"
#include "main_window_access.h"
#include "startup.h"
#include "window_test_session.h"

using namespace talvesco;

namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class OpenCatalogueTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareApplication(*qApp); }
  void init();
  void cleanup();

  void savesThenOpensTheChosenCatalogue();
  void keepsTheCatalogueWhenTheUserKeepsTheChanges();
  void aCatalogueThatDoesNotOpen_data();
  void aCatalogueThatDoesNotOpen();
  void recentCataloguesAreOfferedAgain();

 private:
  QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }
  QByteArray Canonical(const QString& name) const {
    return QFile::encodeName(QFileInfo(Path(name)).canonicalFilePath());
  }
  // The user chooses `name` in the file dialog, then presses Ctrl+O.
  void ChooseWithCtrlO(const QString& name) {
    SetFileChooser([this, name](QWidget*, TFileAccess, const QString&, const QString&,
                                const QString&) { return name.isEmpty() ? QString() : Path(name); });
    Controls(*window_).DBGrid1->setFocus();
    QTest::keyClick(Controls(*window_).DBGrid1, Qt::Key_O, Qt::ControlModifier);
  }
  void ChangeACard() {
    window_->Table1.Edit();
    window_->Table1.FieldByName("VINO").setAsString("Vino della casa");
    window_->Table1.Post();
    QVERIFY(Controls(*window_).BitBtn1->isEnabled());
  }

  std::unique_ptr<TMain> window_;
};

void OpenCatalogueTest::init() {
  StartSession();
  CopySample();
  QVERIFY(QFile::copy(CatalogueFile(), Path("altro.d")));
  window_ = OpenWindow(talvesco::testing::kSamplePassword);
  QVERIFY(window_->Table1.Active());
}

void OpenCatalogueTest::cleanup() {
  window_.reset();
  SetFileChooser({});
  EndSession();
}

void OpenCatalogueTest::savesThenOpensTheChosenCatalogue() {
  ChangeACard();
  ChooseWithCtrlO("altro.d");
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  // The changes were saved into the catalogue left, without a question.
  QVERIFY(dialogs_->confirmations.empty());
  QVERIFY(FileBytes(CatalogueFile()) != FileBytes(Path("altro.d")));
  QVERIFY(!QFileInfo::exists(Path(".vini.d.lock")));
  // The window shows the other one, writable and with nothing to save.
  QCOMPARE(window_->CatalogueFile(), Canonical("altro.d"));
  QVERIFY(window_->Table1.Active());
  QVERIFY(!window_->Table1.ReadOnly());
  QVERIFY(QFileInfo::exists(Path(".altro.d.lock")));
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  QVERIFY(!window_->isWindowModified());
  QVERIFY(!window_->Table1.Locate("VINO", ruduv::Variant(std::string("Vino della casa")), {}));
}

void OpenCatalogueTest::keepsTheCatalogueWhenTheUserKeepsTheChanges() {
  ChangeACard();
  // Another program wrote the file: the user does not write over it, nor
  // close without the changes.
  QFile::remove(CatalogueFile());
  QVERIFY(QFile::copy(Path("altro.d"), CatalogueFile()));
  dialogs_->confirmAnswers = {false, false};
  const QByteArray before = window_->CatalogueFile();
  ChooseWithCtrlO("altro.d");
  QCOMPARE(dialogs_->confirmations.size(), size_t{2});
  QCOMPARE(window_->CatalogueFile(), before);
  QVERIFY(window_->Table1.HasUnsavedChanges());
  QVERIFY(Controls(*window_).BitBtn1->isEnabled());
}

void OpenCatalogueTest::aCatalogueThatDoesNotOpen_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");
  // Whether the window had closed its catalogue, saving it, before it
  // found that the other would not open.
  QTest::addColumn<bool>("saved");
  QTest::newRow("missing") << "manca.d" << QByteArray() << false;
  QTest::newRow("not a table") << "testo.d" << QByteArray("non una tabella\n") << true;
}

void OpenCatalogueTest::aCatalogueThatDoesNotOpen() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(bool, saved);
  if (!content.isNull()) {
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  ChangeACard();
  const QByteArray before = window_->CatalogueFile();
  ChooseWithCtrlO(name);
  // Said, and the window is still, or again, on its catalogue, no change lost.
  QCOMPARE(int(dialogs_->errors.size() + errors_.size()), 1);
  QCOMPARE(window_->CatalogueFile(), before);
  QVERIFY(window_->Table1.Active());
  QVERIFY(!window_->Table1.ReadOnly());
  QCOMPARE(window_->Table1.HasUnsavedChanges(), !saved);
  QCOMPARE(Controls(*window_).BitBtn1->isEnabled(), !saved);
  QVERIFY(window_->Table1.Locate("VINO", ruduv::Variant(std::string("Vino della casa")), {}));
}

void OpenCatalogueTest::recentCataloguesAreOfferedAgain() {
  ChooseWithCtrlO("altro.d");
  QMenu& recent = *Controls(*window_).CardMenu->RecentCatalogues;
  emit recent.aboutToShow();
  // The one open is not offered; the one left is, numbered for the keyboard.
  QCOMPARE(recent.actions().size(), 1);
  QAction* first = recent.actions().front();
  QCOMPARE(first->text(), "&1 " + QFile::decodeName(Canonical("vini.d")));
  first->trigger();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(window_->CatalogueFile(), Canonical("vini.d"));
  emit recent.aboutToShow();
  QCOMPARE(recent.actions().front()->text(), "&1 " + QFile::decodeName(Canonical("altro.d")));
}

QTEST_MAIN(OpenCatalogueTest)
#include "open_catalogue_test.moc"
