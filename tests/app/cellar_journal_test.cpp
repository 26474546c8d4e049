// The catalogue and its cellar come back together after a crash: the changes
// of cards, lots and tastings (a lot edited, a bottle opened, a lot changed
// in "Tutta la cantina", cards renamed, deleted, taken back and restored, a
// lot being typed) are journaled as they are made; the files and journals as
// a killed window left them are offered back with one question, "Sì" making
// the three tables what a save would have written, "No" leaving them as they
// were saved; a card deleted before the crash is restored with its cellar
// after it; a damaged journal of one table is set aside and the others made
// again; a catalogue's journal left alone (a window before the cellar had
// journals) still takes its cards' lots and tastings along.
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <map>
#include <set>

#include "card_menu.h"
#include "cellar.h"
#include "cellar_tables.h"
#include "cellar_window.h"
#include "db_edit.h"
#include "db_navigator.h"
#include "deleted_cards_dialog.h"
#include "file_bytes.h"
#include "main_window.h"
#include "main_window_controls.h"
#include "startup.h"
#include "text_convert.h"
#include "user_input.h"
#include "window_test_session.h"

using namespace talvesco;
using talvesco::testing::FileBytes;
using talvesco::testing::TypeText;
using talvesco::testing::WriteFile;

namespace {

constexpr const char* kPassword = talvesco::testing::kSamplePassword;
const char* const kTables[] = {"vini.d", kCellarTableFile, kTastingsTableFile};
const char* const kQuestionStart = "Talvesco non è stato chiuso correttamente. Ripristinare le ";

QString JournalOf(const char* table) {
  return QString(".%1.journal").arg(table);
}

void Retype(TDBEdit* edit, const QString& text) {
  edit->setFocus(Qt::TabFocusReason);
  edit->selectAll();
  TypeText(edit, text);
}

// The files of a folder, by name.
using TFiles = std::map<QString, QByteArray>;

// A protected table file's records as text, in the file's order, every field
// of each (its bytes differ at every save: each is enciphered anew).
std::string Records(const QString& path) {
  ruduv::TRuduvTable table("Read");
  table.setTableName(QFile::encodeName(path).toStdString());
  table.setPassword(kPassword);
  table.setReadOnly(true);
  table.Open();
  std::string text;
  for (table.First(); !table.Eof(); table.Next()) {
    for (const ruduv::TField* field : table.Fields()) text += field->AsString() + '\t';
    text += '\n';
  }
  return text;
}

}  // namespace

class CellarJournalTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareApplication(*qApp); }
  void init();
  void cleanup() {
    window_.reset();
    EndSession();
  }
  void theCellarsChangesComeBackAsASaveWouldHaveWrittenThem();
  void noSetsEveryJournalAsideAndLeavesTheTablesAsSaved();
  void aCardDeletedBeforeTheCrashComesBackWithItsCellar();
  void aDamagedLotsJournalIsSetAsideAndTheOthersMadeAgain();
  void aCataloguesJournalAloneStillTakesTheLotsAlong();

 private:
  // The sample's catalogue and cellar become the folder's.
  void CopySampleWithCellar();
  void OpenWindowAndCellar();
  // The wines of the lots, in the lots' order, each once.
  std::vector<std::string> WinesWithLots();
  static void Activate(QWidget& window);
  void GoToCard(const std::string& wine) {
    QVERIFY2(window_->Table1.Locate("VINO", ruduv::Variant(wine), {}), wine.c_str());
  }
  // Every change of the scenario; the window stays open, unsaved.
  void MakeChanges();
  // Lots and tastings changed in the cellar's windows: a lot edited, a bottle
  // opened, a lot changed in "Tutta la cantina".
  void LotChanges();
  // Cards with lots changed in the catalogue's window: one renamed, one
  // deleted, one renamed and taken back, one deleted and restored.
  void CardChanges();
  // A lot being typed, left in edit state once journaled.
  void TypeLot();
  // Restores the deleted card of `wine` from the deleted cards' list.
  void RestoreCard(const std::string& wine);
  // The tables' files and the journals, as a killed window leaves them.
  TFiles Files() const;
  void PutBack(const TFiles& files) const;
  // The window is gone; the disk as `killed` left it; a window opens, the
  // question answered with `answer`.
  void Restart(const TFiles& killed, bool answer);
  QStringList SetAside() const {
    return QDir(folder_->path()).entryList({".*.journal.*"}, QDir::Files | QDir::Hidden);
  }
  // Saves in the window, and returns the three tables' records as saved.
  std::map<QString, std::string> SaveAndRead();

  std::unique_ptr<TMain> window_;
  // The wines that have lots, in the lots' order.
  std::vector<std::string> wines_;
};

void CellarJournalTest::init() {
  StartSession();
  CopySampleWithCellar();
}

void CellarJournalTest::CopySampleWithCellar() {
  for (const char* table : kTables) {
    QFile::remove(folder_->filePath(table));
    QVERIFY(
        QFile::copy(QStringLiteral(SAMPLE_CATALOGUE_DIR "/") + table, folder_->filePath(table)));
    QVERIFY(QFile::setPermissions(folder_->filePath(table), QFile::ReadOwner | QFile::WriteOwner));
  }
}

void CellarJournalTest::OpenWindowAndCellar() {
  window_ = OpenWindow(kPassword);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  QVERIFY(CellarWindow(*window_) != nullptr);
  Cellar(*window_).Today = [] { return QDate(2026, 5, 10); };
}

std::vector<std::string> CellarJournalTest::WinesWithLots() {
  ruduv::TRuduvTable& lots = Cellar(*window_).Table4;
  Cellar(*window_).OpenAllLots();
  std::vector<std::string> wines;
  for (lots.First(); !lots.Eof(); lots.Next()) {
    const std::string wine = lots.FieldByName("VINO").AsString();
    if ((wines.empty() || wines.back() != wine) &&
        window_->Table1.Locate("VINO", ruduv::Variant(wine), {}))
      wines.push_back(wine);
  }
  return wines;
}

void CellarJournalTest::Activate(QWidget& window) {
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

void CellarJournalTest::MakeChanges() {
  wines_ = WinesWithLots();
  QVERIFY(wines_.size() >= 6);
  LotChanges();
  CardChanges();
  TypeLot();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
}

void CellarJournalTest::LotChanges() {
  TCellar& cellar = Cellar(*window_);
  TCellarWindow& lots = *CellarWindow(*window_);
  // A lot edited and a bottle opened, in the cellar's window.
  GoToCard(wines_[0]);
  Activate(lots);
  QVERIFY(cellar.Table2.RecordCount() > 0);
  Retype(lots.LotEdits[3], "Scaffale nuovo");  // POSIZIONE
  lots.DBNavigator2->BtnClick(nbPost);
  QTest::mouseClick(lots.OpenBottleButton, Qt::LeftButton);
  QCOMPARE(cellar.Table3.State(), ruduv::dsBrowse);
  // A lot of another wine changed among the whole cellar's.
  ruduv::TRuduvTable& all = cellar.Table4;
  QVERIFY(all.Locate("VINO", ruduv::Variant(wines_[3]), {}));
  all.Edit();
  all.FieldByName("QUANTITA").setAsInteger(all.FieldByName("QUANTITA").AsInteger() + 12);
  all.Post();
}

void CellarJournalTest::CardChanges() {
  Activate(*window_);
  // A card with lots renamed; another deleted with them.
  GoToCard(wines_[1]);
  Retype(Controls(*window_).DetailEdits[0], "Vino ribattezzato");
  window_->Table1.Post();
  GoToCard(wines_[2]);
  dialogs_->confirmAnswers.push_back(true);
  Controls(*window_).DBNavigator1->BtnClick(nbDelete);
  // One renamed and taken back, one deleted and restored.
  GoToCard(wines_[4]);
  Retype(Controls(*window_).DetailEdits[0], "Nome provvisorio");
  window_->Table1.Post();
  Controls(*window_).CardMenu->UndoCard->trigger();
  GoToCard(wines_[4]);
  GoToCard(wines_[5]);
  dialogs_->confirmAnswers.push_back(true);
  Controls(*window_).DBNavigator1->BtnClick(nbDelete);
  RestoreCard(wines_[5]);
  QVERIFY(Cellar(*window_).Table2.RecordCount() > 0);
}

void CellarJournalTest::RestoreCard(const std::string& wine) {
  const QString restored = ToQString(wine);
  QTimer::singleShot(0, [this, restored] {
    auto* dialog = window_->findChild<TDeletedCardsDialog*>();
    QVERIFY(dialog != nullptr);
    const QList<QTreeWidgetItem*> found = dialog->List->findItems(restored, Qt::MatchExactly, 0);
    QCOMPARE(found.size(), 1);
    dialog->List->setCurrentItem(found[0]);
    QTest::keyClick(dialog->List, Qt::Key_Return);
    dialog->reject();
  });
  Controls(*window_).CardMenu->ShowDeleted->trigger();
  GoToCard(wine);
}

void CellarJournalTest::TypeLot() {
  // A lot being typed, journaled after the pause.
  TCellarWindow& lots = *CellarWindow(*window_);
  GoToCard(wines_[0]);
  Activate(lots);
  const QString lotsJournal = folder_->filePath(JournalOf(kCellarTableFile));
  const qint64 before = QFileInfo(lotsJournal).size();
  Retype(lots.LotEdits[6], "Enoteca in corso");  // FORNITORE
  QCOMPARE(Cellar(*window_).Table2.State(), ruduv::dsEdit);
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(lotsJournal).size() > before, 3000);
  QCOMPARE(Cellar(*window_).Table2.State(), ruduv::dsEdit);
}

TFiles CellarJournalTest::Files() const {
  TFiles files;
  for (const char* table : kTables) {
    files[table] = FileBytes(folder_->filePath(table));
    if (QFile::exists(folder_->filePath(JournalOf(table))))
      files[JournalOf(table)] = FileBytes(folder_->filePath(JournalOf(table)));
  }
  return files;
}

void CellarJournalTest::PutBack(const TFiles& files) const {
  for (const char* table : kTables) QFile::remove(folder_->filePath(JournalOf(table)));
  for (const auto& [name, bytes] : files) {
    QFile::remove(folder_->filePath(name));
    WriteFile(folder_->filePath(name), bytes);
  }
}

void CellarJournalTest::Restart(const TFiles& killed, bool answer) {
  window_.reset();
  PutBack(killed);
  dialogs_->confirmations.clear();
  dialogs_->confirmAnswers = {answer};
  window_ = OpenWindow(kPassword);
}

std::map<QString, std::string> CellarJournalTest::SaveAndRead() {
  QTest::mouseClick(Controls(*window_).BitBtn1, Qt::LeftButton);
  std::map<QString, std::string> saved;
  for (const char* table : kTables) saved[table] = Records(folder_->filePath(table));
  return saved;
}

void CellarJournalTest::theCellarsChangesComeBackAsASaveWouldHaveWrittenThem() {
  OpenWindowAndCellar();
  MakeChanges();
  // Killed here: what the disk holds. Each table left its journal.
  const TFiles killed = Files();
  // The changes counted, made again as many (the lots' through Table2 alone).
  const TCellar& before = Cellar(*window_);
  const std::vector<int> pending = {window_->Table1.PendingChanges(),
                                    before.Table2.PendingChanges() + before.Table4.PendingChanges(),
                                    before.Table3.PendingChanges()};
  for (const char* table : kTables) QVERIFY2(killed.contains(JournalOf(table)), table);
  const auto expected = SaveAndRead();
  for (const char* table : kTables) QVERIFY(!QFile::exists(folder_->filePath(JournalOf(table))));

  Restart(killed, true);
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  const QString question = ToQString(dialogs_->confirmations[0]);
  QVERIFY2(question.startsWith(QString::fromUtf8(kQuestionStart)), qPrintable(question));
  QVERIFY(dialogs_->warnings.empty());
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  // Back as unsaved changes of the document, the journals holding them.
  QVERIFY(window_->isWindowModified());
  const TCellar& after = Cellar(*window_);
  QCOMPARE((std::vector<int>{window_->Table1.PendingChanges(), after.Table2.PendingChanges(),
                             after.Table3.PendingChanges()}),
           pending);
  for (const char* table : kTables)
    QVERIFY2(QFile::exists(folder_->filePath(JournalOf(table))), table);
  // The lots follow the current card again.
  GoToCard("Vino ribattezzato");
  QVERIFY(Cellar(*window_).Table2.RecordCount() > 0);
  for (int recNo = 1; recNo <= Cellar(*window_).Table2.RecordCount(); ++recNo) {
    Cellar(*window_).Table2.setRecNo(recNo);
    QCOMPARE(Cellar(*window_).Table2.FieldByName("VINO").AsString(),
             std::string("Vino ribattezzato"));
  }
  const auto replayed = SaveAndRead();
  for (const char* table : kTables) QVERIFY2(replayed.at(table) == expected.at(table), table);
  QVERIFY(SetAside().isEmpty());
}

void CellarJournalTest::noSetsEveryJournalAsideAndLeavesTheTablesAsSaved() {
  const TFiles saved = Files();
  OpenWindowAndCellar();
  MakeChanges();
  const TFiles killed = Files();
  Restart(killed, false);
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  QVERIFY(!window_->isWindowModified());
  QCOMPARE(SetAside().size(), 3);
  QVERIFY(!Cellar(*window_).HasUnsavedChanges());
  QVERIFY(window_->close());
  QCOMPARE(Files(), saved);
  // Nothing more is asked at the next start.
  window_ = OpenWindow(kPassword);
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
}

void CellarJournalTest::aCardDeletedBeforeTheCrashComesBackWithItsCellar() {
  OpenWindowAndCellar();
  wines_ = WinesWithLots();
  TCellar& cellar = Cellar(*window_);
  GoToCard(wines_[2]);
  const int lots = cellar.Table2.RecordCount();
  QTest::mouseClick(CellarWindow(*window_)->OpenBottleButton, Qt::LeftButton);  // a new tasting
  const int tastings = cellar.Table3.RecordCount();
  dialogs_->confirmAnswers.push_back(true);
  Controls(*window_).DBNavigator1->BtnClick(nbDelete);
  Restart(Files(), true);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  RestoreCard(wines_[2]);
  QCOMPARE(Cellar(*window_).Table2.RecordCount(), lots);
  QCOMPARE(Cellar(*window_).Table3.RecordCount(), tastings);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
}

void CellarJournalTest::aDamagedLotsJournalIsSetAsideAndTheOthersMadeAgain() {
  OpenWindowAndCellar();
  MakeChanges();
  TFiles killed = Files();
  QByteArray& lots = killed[JournalOf(kCellarTableFile)];
  lots[100] = static_cast<char>(lots[100] ^ 0x20);
  Restart(killed, true);
  QCOMPARE(dialogs_->warnings.size(), size_t{1});
  const QString warning = ToQString(dialogs_->warnings[0]);
  QVERIFY2(warning.contains(JournalOf(kCellarTableFile)) &&
               warning.contains(QString::fromUtf8("è danneggiato")),
           qPrintable(warning));
  QCOMPARE(SetAside().size(), 1);
  QVERIFY(SetAside()[0].startsWith(JournalOf(kCellarTableFile)));
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  // The cards' and the tastings' changes are back; the lots' edits are lost,
  // but the renamed card's lots follow it, as the ties make them.
  GoToCard("Vino ribattezzato");
  QVERIFY(Cellar(*window_).Table3.HasUnsavedChanges());
  QVERIFY(Cellar(*window_).Table2.RecordCount() > 0);
  QCOMPARE(Cellar(*window_).Table2.FieldByName("POSIZIONE").AsString() == "Scaffale nuovo", false);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
}

void CellarJournalTest::aCataloguesJournalAloneStillTakesTheLotsAlong() {
  OpenWindowAndCellar();
  wines_ = WinesWithLots();
  CardChanges();
  TFiles killed = Files();
  const auto expected = SaveAndRead();
  // As a window without the cellar's journals leaves the disk.
  killed.erase(JournalOf(kCellarTableFile));
  killed.erase(JournalOf(kTastingsTableFile));
  Restart(killed, true);
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  QVERIFY(dialogs_->warnings.empty());
  GoToCard("Vino ribattezzato");
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  QVERIFY(Cellar(*window_).Table2.RecordCount() > 0);
  const auto replayed = SaveAndRead();
  for (const char* table : kTables) QVERIFY2(replayed.at(table) == expected.at(table), table);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
}

QTEST_MAIN(CellarJournalTest)
#include "cellar_journal_test.moc"
