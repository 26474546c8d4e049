// The journal of unsaved changes in the window: a window that ends without
// saving (a crash) leaves its changes in the journal, and the next window
// offers them back, "Sì" bringing them back unsaved and "No" setting the
// journal aside; a journal of another version of the catalogue, a cut one
// and a damaged one; an edit in progress journaled a second after the last
// key; the journal gone after a save, a discard and a close; none written or
// offered by a read-only window.
#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "card_menu.h"
#include "dataset/ruduv_table.h"
#include "db_edit.h"
#include "file_choice.h"
#include "format/file_io.h"
#include "journal_keeper.h"
#include "main_window.h"
#include "main_window_access.h"
#include "qt_dialogs.h"
#include "startup.h"
#include "text_convert.h"
#include "user_input.h"
#include "window_test_session.h"

using namespace ruduv;
using namespace talvesco;

namespace {

// The sample catalogue's password, given to every window these tests open and to the second table
// in aJournalOfAnotherVersionListsTheCardsNoLongerThere.
constexpr const char* kPassword = talvesco::testing::kSamplePassword;
// Only the start of the restore question is fixed: %1 takes the count of journaled changes, and
// the text after it names the catalogue and the journal's time, so the tests compare with
// startsWith.
const char* const kQuestionStart =
    "Talvesco non è stato chiuso correttamente. Ripristinare le %1 modifiche non salvate del ";

}  // namespace

// Each test starts a session with a copy of the sample catalogue (init) and ends it in cleanup;
// dialogs_ records every confirmation and warning shown and answers confirmations from
// confirmAnswers, in order.
class JournalTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareApplication(*qApp); }
  void init();
  void cleanup() { EndSession(); }
  void theQuestionsYesBringsTheChangesBackUnsaved();
  void theQuestionsNoSetsTheJournalAside();
  void theQuestionSaysYesByDefault();
  void aJournalOfAnotherVersionListsTheCardsNoLongerThere();
  void aCutJournalSaysWhatIsLost();
  void aDamagedJournalIsSetAsideWithAMessage();
  void anEditInProgressIsJournaledASecondAfterTheLastKey();
  void theJournalGoesWithASaveADiscardAndAClose();
  void aReadOnlyWindowNeitherWritesNorOffersOne();
  void theJournalFollowsASwitchOfCatalogue();

 private:
  // Hides the base OpenWindow so that every window opens with the sample password.
  std::unique_ptr<TMain> OpenWindow() const { return TWindowTestSession::OpenWindow(kPassword); }
  // The journal of the sample catalogue vini.d; theJournalFollowsASwitchOfCatalogue shows the same
  // pattern for altro.d, a dot, the catalogue's file name, then ".journal".
  QString JournalFile() const { return QDir(folder_->path()).filePath(".vini.d.journal"); }
  // The files set aside in the folder.
  QStringList SetAside() const {
    // QDir::Hidden is needed because the names start with a dot; the suffix after ".journal." is
    // the set-aside file's modification time, as theQuestionsNoSetsTheJournalAside checks.
    return QDir(folder_->path()).entryList({".vini.d.journal.*"}, QDir::Files | QDir::Hidden);
  }
  // Renames the first card of the window's grid order, posting it.
  static void RenameCurrent(TMain& window, const QString& name) {
    // Renames whatever card is current: selectAll makes the typed text replace the name, and Post
    // makes it a pending change, which is what writes the journal.
    Controls(window).DetailEdits[0]->setFocus();
    Controls(window).DetailEdits[0]->selectAll();
    talvesco::testing::TypeText(Controls(window).DetailEdits[0], name);
    window.Table1.Post();
  }
  static QString Vino(TMain& window) {
    return ToQString(window.Table1.FieldByName("VINO").AsString());
  }
  // The window ends as a crash ends it: no close, no save.
  static void Crash(std::unique_ptr<TMain>& window) { window.reset(); }
  QString Question(int changes) const { return QString::fromUtf8(kQuestionStart).arg(changes); }
};

void JournalTest::init() {
  StartSession();
  CopySample();
}

// Two changes, a rename and a deletion, go into the journal; after the crash, answering Yes must
// bring both back as pending, and a save must clear the journal for good.
void JournalTest::theQuestionsYesBringsTheChangesBackUnsaved() {
  std::unique_ptr<TMain> window = OpenWindow();
  QVERIFY(!QFile::exists(JournalFile()));
  window->Table1.First();
  const QString first = Vino(*window);
  RenameCurrent(*window, "Barbaresco della Casa");
  window->Table1.Last();
  // The deletion asks first; this answer lets it go ahead.
  dialogs_->confirmAnswers = {true};  // the deletion's
  window->Table1.Delete();
  QVERIFY(QFile::exists(JournalFile()));
  Crash(window);
  // Cleared so that the next window's only confirmation, index 0, is the restore question.
  dialogs_->confirmations.clear();

  dialogs_->confirmAnswers = {true};
  window = OpenWindow();
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  const QString question = ToQString(dialogs_->confirmations[0]);
  QVERIFY2(question.startsWith(Question(2)), qPrintable(question));
  // The question ends with the journal's modification time to the minute, then "?".
  QVERIFY2(
      question.endsWith(QFileInfo(JournalFile()).lastModified().toString("dd/MM/yyyy HH:mm") + "?"),
      qPrintable(question));
  // Back as unsaved changes: the count, the title's "*", the save button, the
  // colour, the take-back.
  QCOMPARE(window->Table1.PendingChanges(), 2);
  QVERIFY(window->isWindowModified());
  QVERIFY(Controls(*window).BitBtn1->isEnabled());
  QVERIFY(window->Table1.Locate("VINO", Variant("Barbaresco della Casa"), 0));
  QCOMPARE(window->Table1.UpdateStatus(), usModified);
  QVERIFY(Controls(*window).CardMenu->UndoCard->isEnabled());
  // The deletion comes back as a deleted record, not only in the pending count.
  QCOMPARE(window->Table1.DeletedRecords().size(), size_t{1});
  QVERIFY(errors_.isEmpty());
  QVERIFY(dialogs_->warnings.empty());
  // The journal holds them still, and the save writes them.
  QVERIFY(QFile::exists(JournalFile()));
  QTest::mouseClick(Controls(*window).BitBtn1, Qt::LeftButton);
  QVERIFY(!QFile::exists(JournalFile()));
  QVERIFY(!window->isWindowModified());
  QVERIFY(window->close());
  window = OpenWindow();
  // Still one confirmation: with no journal left, this reopening asks nothing.
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  QVERIFY(window->Table1.Locate("VINO", Variant("Barbaresco della Casa"), 0));
  // Variant holds the table's Windows-1252 text, hence ToCp1252 on the name read back through
  // ToQString.
  QVERIFY(!window->Table1.Locate("VINO", Variant(ToCp1252(first)), 0));
  QVERIFY(SetAside().isEmpty());
}

// Answering No leaves the table unchanged and renames the journal aside, byte for byte as the
// crash left it.
void JournalTest::theQuestionsNoSetsTheJournalAside() {
  std::unique_ptr<TMain> window = OpenWindow();
  window->Table1.First();
  RenameCurrent(*window, "Barbaresco della Casa");
  Crash(window);
  // The journal's bytes are read before the next window can move it, to compare with the set-aside
  // copy.
  const QByteArray journal = [&] {
    QFile file(JournalFile());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  dialogs_->confirmAnswers = {false};
  window = OpenWindow();
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  QCOMPARE(window->Table1.PendingChanges(), 0);
  QVERIFY(!window->isWindowModified());
  QVERIFY(!QFile::exists(JournalFile()));
  const QStringList aside = SetAside();
  QCOMPARE(aside.size(), 1);
  // The rename keeps the modification time, so the suffix is that time in yyyy-MM-dd_HH.mm.ss.
  const QString date = QFileInfo(QDir(folder_->path()).filePath(aside[0]))
                           .lastModified()
                           .toString("yyyy-MM-dd_HH.mm.ss");
  QCOMPARE(aside[0], ".vini.d.journal." + date);
  QFile kept(QDir(folder_->path()).filePath(aside[0]));
  QVERIFY(kept.open(QIODevice::ReadOnly));
  QCOMPARE(kept.readAll(), journal);  // never changed, never deleted
  // Nothing more is asked at the next start.
  QVERIFY(window->close());
  window = OpenWindow();
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
}

void JournalTest::theQuestionSaysYesByDefault() {
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  // A zero timer fires only once the message box's own event loop runs; it reads the default
  // button and presses Return, which picks that default.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    defaultButton = box->standardButton(box->defaultButton());
    QTest::keyClick(box, Qt::Key_Return);
  });
  TQtDialogs dialogs;
  QVERIFY(dialogs.ConfirmYesDefault("Ripristinare?"));
  QCOMPARE(defaultButton, QMessageBox::Yes);
}

// A second table on the same file deletes the first card and saves, so the journaled rename of
// that card has nothing to apply to: the question still counts 2 and notes the other program's
// save, a warning lists the lost card, and only the last card's rename comes back.
void JournalTest::aJournalOfAnotherVersionListsTheCardsNoLongerThere() {
  std::unique_ptr<TMain> window = OpenWindow();
  window->Table1.First();
  const std::string gone = window->Table1.FieldByName("VINO").AsString();
  RenameCurrent(*window, "Barbaresco della Casa");
  window->Table1.Last();
  RenameCurrent(*window, "Ultimo Vino");
  Crash(window);
  {
    // Another program deletes the first card and saves.
    TRuduvTable other("Other");
    other.setTableName(CatalogueFile().toStdString());
    other.setPassword(kPassword);
    other.Open();
    // The card is found by its old name, since the rename was never saved.
    QVERIFY(other.Locate("VINO", Variant(gone), 0));
    other.Delete();
    other.SaveToDisk();
  }
  dialogs_->confirmAnswers = {true};
  window = OpenWindow();
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  const QString question = ToQString(dialogs_->confirmations[0]);
  QVERIFY2(question.startsWith(Question(2)), qPrintable(question));
  QVERIFY2(question.contains(QString::fromUtf8("salvato da un altro programma")),
           qPrintable(question));
  QCOMPARE(dialogs_->warnings.size(), size_t{1});
  const QString warning = ToQString(dialogs_->warnings[0]);
  // The lost card's name is the warning's last line.
  QVERIFY2(warning.endsWith("\n" + ToQString(gone)), qPrintable(warning));
  QCOMPARE(window->Table1.PendingChanges(), 1);
  QVERIFY(window->Table1.Locate("VINO", Variant("Ultimo Vino"), 0));
  QVERIFY(QFile::exists(JournalFile()));
}

void JournalTest::aCutJournalSaysWhatIsLost() {
  std::unique_ptr<TMain> window = OpenWindow();
  window->Table1.First();
  RenameCurrent(*window, "Barbaresco della Casa");
  window->Table1.Last();
  RenameCurrent(*window, "Ultimo Vino");
  Crash(window);
  // Cutting five bytes spoils the last entry only: the question counts 1, says that change is
  // lost, and only the first rename comes back.
  QVERIFY(QFile::resize(JournalFile(), QFileInfo(JournalFile()).size() - 5));
  dialogs_->confirmAnswers = {true};
  window = OpenWindow();
  const QString question = ToQString(dialogs_->confirmations.at(0));
  QVERIFY2(question.startsWith(Question(1)), qPrintable(question));
  QVERIFY2(
      question.contains(QString::fromUtf8("L'ultima modifica (1) non è leggibile e andrà persa.")),
      qPrintable(question));
  QCOMPARE(window->Table1.PendingChanges(), 1);
  QVERIFY(window->Table1.Locate("VINO", Variant("Barbaresco della Casa"), 0));
  QVERIFY(!window->Table1.Locate("VINO", Variant("Ultimo Vino"), 0));
  QVERIFY(dialogs_->warnings.empty());
}

// A journal that cannot be read at all gets no question: one warning says why and that it was set
// aside, and nothing is restored.
void JournalTest::aDamagedJournalIsSetAsideWithAMessage() {
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* fault;
  };
  std::unique_ptr<TMain> window = OpenWindow();
  window->Table1.First();
  RenameCurrent(*window, "Barbaresco della Casa");
  // Two renames of one card, so the journal holds entries past its start.
  RenameCurrent(*window, "Barbaresco");
  Crash(window);
  QFile file(JournalFile());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QByteArray damaged = file.readAll();
  file.close();
  // Flipping one bit at byte 100, inside the first entry, is enough for the journal to read as
  // damaged.
  damaged[100] = static_cast<char>(damaged[100] ^ 0x20);  // in the first entry
  const Case cases[] = {
      {"damaged", damaged, "è danneggiato"},
      {"foreign", "VINO;VITIGNO\nBarolo;Nebbiolo\n", "non è un giornale di modifiche"}};
  for (const Case& c : cases) {
    QFile::remove(JournalFile());
    QFile write(JournalFile());
    QVERIFY(write.open(QIODevice::WriteOnly));
    write.write(c.bytes);
    write.close();
    // Only this case's warning is counted; confirmations stay empty because none is asked.
    dialogs_->warnings.clear();
    window = OpenWindow();
    QVERIFY2(dialogs_->confirmations.empty(), c.what);
    QCOMPARE(dialogs_->warnings.size(), size_t{1});
    const QString warning = ToQString(dialogs_->warnings[0]);
    QVERIFY2(warning.contains(QString::fromUtf8(c.fault)), qPrintable(warning));
    QVERIFY2(warning.contains(QString::fromUtf8("messo da parte in ")), qPrintable(warning));
    QCOMPARE(window->Table1.PendingChanges(), 0);
    QVERIFY(!QFile::exists(JournalFile()));
    // The window is closed, with nothing to save, and released before the next case writes its
    // journal.
    QVERIFY(window->close());
    window.reset();
  }
  // One set-aside file for each case.
  QCOMPARE(SetAside().size(), 2);
}

// Typing without a post is journaled about a second after the last key, with the card left in
// edit.
void JournalTest::anEditInProgressIsJournaledASecondAfterTheLastKey() {
  std::unique_ptr<TMain> window = OpenWindow();
  window->Table1.First();
  Controls(*window).DetailEdits[1]->setFocus();
  talvesco::testing::TypeText(Controls(*window).DetailEdits[1], " DOC");
  QCOMPARE(window->Table1.State(), dsEdit);
  // Right after typing no journal exists yet; the wait allows up to three seconds.
  QVERIFY(!QFile::exists(JournalFile()));  // not yet
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(JournalFile()), 3000);
  QCOMPARE(window->Table1.State(), dsEdit);  // not posted
  // Kept in Windows-1252 to locate the restored card by it.
  const std::string grape = ToCp1252(Controls(*window).DetailEdits[1]->text());
  Crash(window);
  dialogs_->confirmAnswers = {true};
  window = OpenWindow();
  QVERIFY2(ToQString(dialogs_->confirmations.at(0)).startsWith(Question(1)),
           dialogs_->confirmations.at(0).c_str());
  QCOMPARE(window->Table1.PendingChanges(), 1);
  QVERIFY(window->Table1.Locate("VITIGNO", Variant(grape), 0));
}

void JournalTest::theJournalGoesWithASaveADiscardAndAClose() {
  std::unique_ptr<TMain> window = OpenWindow();
  window->Table1.First();
  RenameCurrent(*window, "Barbaresco della Casa");
  QVERIFY(QFile::exists(JournalFile()));
  QTest::mouseClick(Controls(*window).BitBtn1, Qt::LeftButton);  // save
  QVERIFY(!QFile::exists(JournalFile()));
  RenameCurrent(*window, "Barbaresco");
  QVERIFY(QFile::exists(JournalFile()));
  dialogs_->confirmAnswers = {true};
  // Discarding all pending changes, once confirmed, removes the journal as well.
  Controls(*window).CardMenu->DiscardAll->trigger();
  QVERIFY(!QFile::exists(JournalFile()));
  RenameCurrent(*window, "Barbaresco");
  QVERIFY(QFile::exists(JournalFile()));
  // Closing with a pending change saves it, and the journal goes with the save.
  QVERIFY(window->close());  // saves
  QVERIFY(!QFile::exists(JournalFile()));
  window = OpenWindow();
  // A window that changed nothing writes no journal.
  QVERIFY(window->close());  // nothing changed: none made
  QVERIFY(!QFile::exists(JournalFile()));
  QVERIFY(SetAside().isEmpty());
  QVERIFY(errors_.isEmpty());
}

// A second window on a catalogue that another window holds opens read-only: it neither offers the
// writer's journal nor removes it on close.
void JournalTest::aReadOnlyWindowNeitherWritesNorOffersOne() {
  std::unique_ptr<TMain> first = OpenWindow();
  first->Table1.First();
  RenameCurrent(*first, "Barbaresco della Casa");
  std::unique_ptr<TMain> reader = OpenWindow();
  QVERIFY(reader->Table1.ReadOnly());
  QVERIFY(dialogs_->confirmations.empty());  // the writer's journal is not offered
  QVERIFY(QFile::exists(JournalFile()));
  QVERIFY(reader->close());
  QVERIFY(QFile::exists(JournalFile()));  // and not removed by the reader's close
  QVERIFY(SetAside().isEmpty());
}

// Switching catalogue with Ctrl+O saves the one being left, removing its journal, then offers the
// new one's journal; later edits go into the new journal only.
void JournalTest::theJournalFollowsASwitchOfCatalogue() {
  const QString other = QDir(folder_->path()).filePath("altro.d");
  QVERIFY(QFile::copy(CatalogueFile(), other));
  // A window on the other catalogue ended without a save.
  std::unique_ptr<TMain> window = std::make_unique<TMain>(
      TMainSettings{QFile::encodeName(folder_->path()).toStdString(), kPassword, "altro.d"});
  window->FormCreate();
  window->Table1.First();
  RenameCurrent(*window, "Barbaresco di altro");
  Crash(window);
  const QString otherJournal = QDir(folder_->path()).filePath(".altro.d.journal");
  QVERIFY(QFile::exists(otherJournal));

  window = OpenWindow();
  window->Table1.First();
  RenameCurrent(*window, "Barbaresco della Casa");
  QVERIFY(QFile::exists(JournalFile()));
  // The chooser answers the other catalogue whatever it suggests; it is reset right after so that
  // no later chooser is answered.
  SetFileChooser([other](QWidget*, TFileAccess, const QString&, const QString&, const QString&) {
    return other;
  });
  // Yes to the question about the other catalogue's journal.
  dialogs_->confirmAnswers = {true};
  Controls(*window).DBGrid1->setFocus();
  QTest::keyClick(Controls(*window).DBGrid1, Qt::Key_O, Qt::ControlModifier);
  SetFileChooser({});
  // The catalogue left was saved, its journal gone; the other's is offered.
  QVERIFY(!QFile::exists(JournalFile()));
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  QVERIFY(ToQString(dialogs_->confirmations[0]).startsWith(Question(1)));
  QVERIFY(window->Table1.Locate("VINO", Variant("Barbaresco di altro"), 0));
  QCOMPARE(window->Table1.PendingChanges(), 1);
  RenameCurrent(*window, "Barbaresco di altro, riserva");
  QVERIFY(QFile::exists(otherJournal));
  QVERIFY(!QFile::exists(JournalFile()));
  QVERIFY(errors_.isEmpty());
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(JournalTest)
#include "journal_test.moc"
