// One writer at a time in the window: two windows on one catalogue (the
// second read-only, saying so, refusing every edit and never saving; the lock
// let go when the first closes, and then offered to the second), and a save
// asking before it writes over a file that another program changed.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <unistd.h>

#include "card_menu.h"
#include "db_edit.h"
#include "db_memo.h"
#include "db_navigator.h"
#include "format/file_io.h"
#include "lock_watch.h"
#include "main_window.h"
#include "sort_db_grid.h"
#include "startup.h"
#include "text_convert.h"
#include "user_input.h"
#include "window_test_session.h"
#include "write_access.h"

using namespace ruduv;
using namespace talvesco;

namespace {

constexpr const char* kPassword = talvesco::testing::kSamplePassword;

std::vector<uint8_t> FileBytes(const QString& path) {
  return ReadWholeFile(path.toStdString());
}

}  // namespace

class WriteAccessTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareApplication(*qApp); }
  void init();
  void cleanup();
  void aSecondWindowIsReadOnly();
  void aReadOnlyWindowOffersToWriteOnceTheCatalogueIsFree();
  void aDeclinedOfferWaitsForTheNextRelease();
  void aCatalogueThatCannotBeLockedIsReadOnly();
  void aFileChangedOnDiskIsWrittenOverOnlyWhenAllowed_data();
  void aFileChangedOnDiskIsWrittenOverOnlyWhenAllowed();

 private:
  // A window on the test's copy of the sample catalogue, opened.
  std::unique_ptr<TMain> OpenWindow() { return TWindowTestSession::OpenWindow(kPassword); }
  // Makes `window` the active window and lets it look at its lock.
  static void Activate(TMain& window) {
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::qWait(50);
  }
  // Another program writes the catalogue: the same cards, a new file.
  void WriteElsewhere() { ReplaceFile(CatalogueFile().toStdString(), sample_); }

  std::vector<uint8_t> sample_;
};

void WriteAccessTest::init() {
  StartSession();
  sample_ = ReadWholeFile(SAMPLE_CATALOGUE_DIR "/vini.d");
  ReplaceFile(CatalogueFile().toStdString(), sample_);
}

void WriteAccessTest::cleanup() {
  EndSession();
}

void WriteAccessTest::aSecondWindowIsReadOnly() {
  std::unique_ptr<TMain> first = OpenWindow();
  QVERIFY(first->Table1.HoldsLock());
  QVERIFY(dialogs_->warnings.empty());
  std::unique_ptr<TMain> second = OpenWindow();
  TMain& reader = *second;

  // It says so, in its title and once in a message naming the holder.
  QVERIFY(errors_.isEmpty());
  QCOMPARE(reader.windowTitle(), QString("Main - sola lettura[*]"));
  QCOMPARE(first->windowTitle(), QString("Main[*]"));
  QCOMPARE(dialogs_->warnings.size(), size_t{1});
  const QString message = ToQString(dialogs_->warnings[0]);
  QVERIFY2(message.startsWith(QString::fromUtf8("Il catalogo è già aperto per la modifica da ")),
           qPrintable(message));
  QVERIFY2(message.contains(QString(" (processo %1), dal ").arg(::getpid())), qPrintable(message));
  QVERIFY(message.contains("sola lettura"));
  QVERIFY(reader.Table1.Active());
  QCOMPARE(Controls(reader).DBGrid1->model()->rowCount(),
           Controls(*first).DBGrid1->model()->rowCount());

  // Every edit is refused: the edit boxes, the memo, the grid's keys and cells,
  // the navigator and the commands that change cards.
  const QString name = Controls(reader).DetailEdits[0]->text();
  Controls(reader).DetailEdits[0]->setFocus();
  talvesco::testing::TypeText(Controls(reader).DetailEdits[0], "X");
  QCOMPARE(Controls(reader).DetailEdits[0]->text(), name);
  const QString notes = Controls(reader).DBMemo1->toPlainText();
  Controls(reader).DBMemo1->setFocus();
  talvesco::testing::TypeText(Controls(reader).DBMemo1, "X");
  QCOMPARE(Controls(reader).DBMemo1->toPlainText(), notes);
  Controls(reader).DBGrid1->setFocus();
  QTest::keyClick(Controls(reader).DBGrid1, Qt::Key_Insert);
  QTest::keyClick(Controls(reader).DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
  QTest::keyClick(Controls(reader).DBGrid1, Qt::Key_F2);
  talvesco::testing::TypeText(Controls(reader).DBGrid1, "X");
  QCOMPARE(reader.Table1.State(), dsBrowse);
  QCOMPARE(Controls(reader).DBGrid1->model()->rowCount(),
           Controls(*first).DBGrid1->model()->rowCount());
  for (TNavigateBtn button : {nbInsert, nbDelete, nbEdit, nbPost})
    QVERIFY(!Controls(reader).DBNavigator1->Button(button)->isEnabled());
  for (QAction* action :
       {Controls(reader).CardMenu->UndoCard, Controls(reader).CardMenu->ShowDeleted,
        Controls(reader).CardMenu->ImportCsv})
    QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
  QVERIFY(!Controls(reader).BitBtn1->isEnabled());
  QVERIFY(!reader.isWindowModified());
  QVERIFY(dialogs_->confirmations.empty());  // no deletion was offered
  QVERIFY(errors_.isEmpty());

  // The first window saves as ever, without a question.
  first->Table1.Last();
  Controls(*first).DetailEdits[1]->setFocus();
  talvesco::testing::TypeText(Controls(*first).DetailEdits[1], " DOC");
  QTest::mouseClick(Controls(*first).BitBtn1, Qt::LeftButton);
  QVERIFY(errors_.isEmpty());
  QVERIFY(dialogs_->confirmations.empty());
  QVERIFY(!Controls(*first).BitBtn1->isEnabled());
  const std::vector<uint8_t> saved = FileBytes(CatalogueFile());
  QVERIFY(saved != sample_);

  // The reader closes without saving; once the writer has closed, the next
  // window writes.
  QVERIFY(reader.close());
  QVERIFY(FileBytes(CatalogueFile()) == saved);
  QVERIFY(first->close());
  std::unique_ptr<TMain> third = OpenWindow();
  QCOMPARE(third->windowTitle(), QString("Main[*]"));
  QVERIFY(third->Table1.HoldsLock());
  QCOMPARE(dialogs_->warnings.size(), size_t{1});
  QVERIFY(dialogs_->confirmations.empty());
  QVERIFY(errors_.isEmpty());
}

void WriteAccessTest::aReadOnlyWindowOffersToWriteOnceTheCatalogueIsFree() {
  std::unique_ptr<TMain> first = OpenWindow();
  std::unique_ptr<TMain> second = OpenWindow();
  QVERIFY(second->Table1.ReadOnly());
  // Nothing is offered while the first window has the catalogue.
  Activate(*second);
  QVERIFY(dialogs_->confirmations.empty());

  // The first window saves a change and closes; the second, looking at its
  // lock, offers to reopen, and re-reads the file.
  first->Table1.Last();
  Controls(*first).DetailEdits[1]->setFocus();
  talvesco::testing::TypeText(Controls(*first).DetailEdits[1], " DOC");
  const std::string saved = ToCp1252(Controls(*first).DetailEdits[1]->text());
  QVERIFY(first->close());
  dialogs_->confirmAnswers = {true};
  Activate(*second);
  QTRY_COMPARE(dialogs_->confirmations, std::vector<std::string>{ReopenQuestion()});
  QTRY_COMPARE(second->windowTitle(), QString("Main[*]"));
  QVERIFY(!second->Table1.ReadOnly());
  QVERIFY(second->Table1.HoldsLock());
  QVERIFY(Controls(*second).CardMenu->ImportCsv->isEnabled());
  QVERIFY(Controls(*second).CardMenu->ShowDeleted->isEnabled());
  second->Table1.Last();
  QCOMPARE(second->Table1.FieldByName("VITIGNO").AsString(), saved);

  // It edits and saves as the first did.
  Controls(*second).DetailEdits[1]->setFocus();
  talvesco::testing::TypeText(Controls(*second).DetailEdits[1], "!");
  QVERIFY(Controls(*second).BitBtn1->isEnabled());
  QTest::mouseClick(Controls(*second).BitBtn1, Qt::LeftButton);
  QVERIFY(!Controls(*second).BitBtn1->isEnabled());
  QVERIFY(FileBytes(CatalogueFile()) != sample_);
  // A later window is the read-only one now.
  std::unique_ptr<TMain> third = OpenWindow();
  QVERIFY(third->Table1.ReadOnly());
  QVERIFY(errors_.isEmpty());
}

void WriteAccessTest::aDeclinedOfferWaitsForTheNextRelease() {
  std::unique_ptr<TMain> first = OpenWindow();
  std::unique_ptr<TMain> second = OpenWindow();
  first.reset();
  dialogs_->confirmAnswers = {false};
  Activate(*second);
  QTRY_COMPARE(dialogs_->confirmations.size(), size_t{1});
  // No: the window stays read-only and is not asked again, however often it
  // looks, and the lock is left free.
  Activate(*second);
  QTest::qWait(2500);  // a look of the poll too
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  QVERIFY(second->Table1.ReadOnly());
  QVERIFY(!QFileInfo::exists(folder_->filePath(".vini.d.lock")));
  // Another window takes the catalogue and lets it go: the offer comes again.
  std::unique_ptr<TMain> third = OpenWindow();
  QVERIFY(third->Table1.HoldsLock());
  Activate(*second);
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  third.reset();
  dialogs_->confirmAnswers = {false};
  Activate(*second);
  QTRY_COMPARE(dialogs_->confirmations.size(), size_t{2});
  QVERIFY(second->Table1.ReadOnly());
  QCOMPARE(dialogs_->warnings.size(), size_t{1});
  QVERIFY(errors_.isEmpty());
}

void WriteAccessTest::aCatalogueThatCannotBeLockedIsReadOnly() {
  // Where the lock file would go stands a folder: it cannot be made, as in a
  // folder where one cannot write.
  const QString lockFile = folder_->filePath(".vini.d.lock");
  QVERIFY(QDir().mkdir(lockFile));
  std::unique_ptr<TMain> window = OpenWindow();
  QVERIFY(errors_.isEmpty());
  QVERIFY(window->Table1.Active());
  QCOMPARE(window->windowTitle(), QString("Main - sola lettura[*]"));
  QCOMPARE(dialogs_->warnings.size(), size_t{1});
  const QString message = ToQString(dialogs_->warnings[0]);
  QVERIFY2(message.startsWith(QString::fromUtf8("Il catalogo non può essere riservato per la "
                                                "modifica (%1: ").arg(lockFile)),
           qPrintable(message));
  QVERIFY(!Controls(*window).CardMenu->ImportCsv->isEnabled());
  QVERIFY(window->close());
  QVERIFY(FileBytes(CatalogueFile()) == sample_);
}

void WriteAccessTest::aFileChangedOnDiskIsWrittenOverOnlyWhenAllowed_data() {
  QTest::addColumn<bool>("answer");
  QTest::newRow("Yes") << true;
  QTest::newRow("No") << false;
}

void WriteAccessTest::aFileChangedOnDiskIsWrittenOverOnlyWhenAllowed() {
  QFETCH(bool, answer);
  std::unique_ptr<TMain> window = OpenWindow();
  const std::string edited = window->Table1.FieldByName("VITIGNO").AsString() + " DOC";
  Controls(*window).DetailEdits[1]->setFocus();
  talvesco::testing::TypeText(Controls(*window).DetailEdits[1], " DOC");
  WriteElsewhere();

  dialogs_->confirmAnswers = {answer};
  QTest::mouseClick(Controls(*window).BitBtn1, Qt::LeftButton);
  QCOMPARE(dialogs_->confirmations, std::vector<std::string>{OverwriteQuestion()});
  QVERIFY(errors_.isEmpty());
  QCOMPARE(FileBytes(CatalogueFile()) == sample_, !answer);
  QCOMPARE(Controls(*window).BitBtn1->isEnabled(), !answer);
  QCOMPARE(window->isWindowModified(), !answer);
  QCOMPARE(window->Table1.FieldByName("VITIGNO").AsString(), edited);
  if (answer) return;

  // No keeps every change, at the close too: its question, then the usual one.
  QVERIFY(window->Table1.HasUnsavedChanges());
  dialogs_->confirmAnswers = {false, false};
  QVERIFY(!window->close());
  QCOMPARE(dialogs_->confirmations.size(), size_t{3});
  QCOMPARE(dialogs_->confirmations[1], OverwriteQuestion());
  QVERIFY(window->Table1.HasUnsavedChanges());
  QVERIFY(FileBytes(CatalogueFile()) == sample_);
  dialogs_->confirmAnswers = {true};
  QVERIFY(window->close());
  QVERIFY(FileBytes(CatalogueFile()) != sample_);
}

QTEST_MAIN(WriteAccessTest)
#include "write_access_test.moc"
