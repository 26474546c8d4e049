// The cellar's window driven as a user drives it, over a copy of the sample
// catalogue that has no cellar yet: "Cantina..." makes its tables and follows
// the current card; a lot typed in is coloured, counted and saved with the
// catalogue; a lot out of bounds is refused and stays being typed; a failed
// save keeps every change of every table; Esc closes the window.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <cerrno>

#include "card_menu.h"
#include "cellar.h"
#include "cellar_tables.h"
#include "cellar_window.h"
#include "db_edit.h"
#include "db_navigator.h"
#include "deleted_cards_dialog.h"
#include "main_window_controls.h"
#include "file_bytes.h"
#include "format/file_system.h"
#include "main_window.h"
#include "sort_db_grid.h"
#include "startup.h"
#include "text_convert.h"
#include "user_input.h"
#include "window_test_session.h"

using namespace talvesco;
using talvesco::testing::TypeText;

namespace {

constexpr const char* kPassword = talvesco::testing::kSamplePassword;

// A file system whose renames fail: no save can complete.
class FailingRenames : public ruduv::TFileSystem {
 public:
  int Rename(const std::string& /*from*/, const std::string& /*to*/) override {
    errno = EACCES;
    return -1;
  }
};

// Tabbed into, a box's text is selected, and typing replaces it.
void Retype(TDBEdit* edit, const QString& text) {
  edit->setFocus(Qt::TabFocusReason);
  edit->selectAll();
  TypeText(edit, text);
}

}  // namespace

class CellarWindowTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void opensOnTheCurrentCardAndFollowsIt();
  void aLotTypedInIsSavedWithTheCatalogue();
  void aLotOutOfBoundsStaysBeingTyped();
  void aFailedSaveKeepsEveryChangeOfEveryTable();
  void aBottleOpenedAndTakenBack();
  void anOpeningTakenBackKeepsTheLotsOtherChanges();
  void anEmptyLotOpensNoBottle();
  void drinkingMarksForTheYear();
  void aRenamedCardTakesItsCellarAlong();
  void aCardDeletedWithItsCellarComesBackWithIt();
  void escCloses();

 private:
  // The window on a copy of the sample, the cellar opened by its shortcut;
  // null when it did not open.
  TCellarWindow* OpenCellar();
  // A new lot typed in for the current card: its vintage and bottles.
  void TypeLot(const QString& vintage, const QString& bottles);
  void Save() { QTest::mouseClick(Controls(*window_).BitBtn1, Qt::LeftButton); }
  // A lot of `bottles` saved on the current card, opened on 10 May 2026.
  TCellarWindow& SavedLot(const QString& bottles);
  // The keys of the cellar window's commands, pressed where the focus is.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
  }

  std::unique_ptr<TMain> window_;
};

void CellarWindowTest::initTestCase() {
  PrepareApplication(*qApp);
}

void CellarWindowTest::init() {
  StartSession();
}

void CellarWindowTest::cleanup() {
  ruduv::SetFileSystem(nullptr);
  window_.reset();
  EndSession();
}

TCellarWindow* CellarWindowTest::OpenCellar() {
  CopySample();
  window_ = OpenWindow(kPassword);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  TCellarWindow* cellar = CellarWindow(*window_);
  return cellar != nullptr && cellar->isVisible() ? cellar : nullptr;
}

void CellarWindowTest::TypeLot(const QString& vintage, const QString& bottles) {
  TCellarWindow& cellar = *CellarWindow(*window_);
  cellar.DBNavigator2->BtnClick(nbInsert);
  Retype(cellar.LotEdits[0], vintage);  // ANNATA
  Retype(cellar.LotEdits[2], bottles);  // QUANTITA
  Retype(cellar.LotEdits[7], "2024");   // BERE_DAL
  Retype(cellar.LotEdits[8], "2030");   // BERE_ENTRO
}

void CellarWindowTest::opensOnTheCurrentCardAndFollowsIt() {
  QVERIFY(!QFile::exists(folder_->filePath(kCellarTableFile)));
  TCellarWindow* opened = OpenCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TCellarWindow& cellar = *opened;
  QVERIFY(QFile::exists(folder_->filePath(kCellarTableFile)));
  QVERIFY(QFile::exists(folder_->filePath(kTastingsTableFile)));
  // Found in the grid's menu, with its shortcut.
  const TCardMenu& menu = *Controls(*window_).CardMenu;
  QCOMPARE(menu.Cellar->shortcut(), QKeySequence("Ctrl+K"));
  QVERIFY(menu.Menu->actions().contains(menu.Cellar));
  const QString first = ToQString(window_->Table1.FieldByName("VINO").AsString());
  QCOMPARE(cellar.windowTitle(), "Cantina - " + first);
  TypeLot("2016", "6");
  cellar.DBNavigator2->BtnClick(nbPost);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  // The lot took the card's wine, and shows where it stands.
  QCOMPARE(ToQString(Cellar(*window_).Table2.FieldByName("VINO").AsString()), first);
  Cellar(*window_).ThisYear = [] { return 2026; };
  cellar.DBNavigator2->BtnClick(nbFirst);
  QCOMPARE(Cellar(*window_).Table2.RecordCount(), 1);

  // Another card: its own lots (none), its own title.
  window_->Table1.Next();
  const QString second = ToQString(window_->Table1.FieldByName("VINO").AsString());
  QCOMPARE(cellar.windowTitle(), "Cantina - " + second);
  QCOMPARE(Cellar(*window_).Table2.RecordCount(), 0);
  QCOMPARE(cellar.DrinkingLabel->text(), QString());
  window_->Table1.Prior();
  QCOMPARE(Cellar(*window_).Table2.RecordCount(), 1);
  QCOMPARE(cellar.DrinkingLabel->text(), QString("Da bere: pronto"));
}

void CellarWindowTest::aLotTypedInIsSavedWithTheCatalogue() {
  TCellarWindow* opened = OpenCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TCellarWindow& cellar = *opened;
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  TypeLot("2019", "12");
  // The cellar's change is the catalogue's: the button and the title's "*".
  QVERIFY(Controls(*window_).BitBtn1->isEnabled());
  QVERIFY(window_->isWindowModified());
  cellar.DBNavigator2->BtnClick(nbPost);
  QCOMPARE(cellar.DBGrid2->model()->rowCount(), 1);
  Save();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  QVERIFY(!window_->isWindowModified());
  const QString wine = ToQString(window_->Table1.FieldByName("VINO").AsString());
  QVERIFY(window_->close());

  // Opened again, the lot is there, on its card.
  window_ = OpenWindow(kPassword);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  QCOMPARE(Cellar(*window_).Table2.RecordCount(), 1);
  QCOMPARE(ToQString(Cellar(*window_).Table2.FieldByName("VINO").AsString()), wine);
  QCOMPARE(Cellar(*window_).Table2.FieldByName("QUANTITA").AsInteger(), 12);
}

void CellarWindowTest::aLotOutOfBoundsStaysBeingTyped() {
  TCellarWindow* opened = OpenCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TCellarWindow& cellar = *opened;
  TypeLot("1700", "3");
  Save();
  QCOMPARE(errors_.size(), 1);
  QVERIFY2(errors_[0].startsWith("Annata: 1700 non è un'annata possibile"), qPrintable(errors_[0]));
  QCOMPARE(Cellar(*window_).Table2.State(), ruduv::dsInsert);
  QVERIFY(Controls(*window_).BitBtn1->isEnabled());
  // Mended, it goes.
  Retype(cellar.LotEdits[0], "2017");
  Save();
  QCOMPARE(errors_.size(), 1);
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  QCOMPARE(Cellar(*window_).Table2.RecordCount(), 1);
}

void CellarWindowTest::aFailedSaveKeepsEveryChangeOfEveryTable() {
  TCellarWindow* opened = OpenCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TCellarWindow& cellar = *opened;
  const QByteArray catalogue = talvesco::testing::FileBytes(CatalogueFile());
  TypeLot("2015", "2");
  cellar.DBNavigator2->BtnClick(nbPost);
  window_->Table1.Edit();
  window_->Table1.FieldByName("PROVINCIA").setAsString("Altrove");
  window_->Table1.Post();
  FailingRenames failing;
  ruduv::SetFileSystem(&failing);
  Save();
  QCOMPARE(errors_.size(), 1);
  QVERIFY(window_->Table1.HasUnsavedChanges());
  QVERIFY(Cellar(*window_).Table2.HasUnsavedChanges());
  QVERIFY(Controls(*window_).BitBtn1->isEnabled());
  QCOMPARE(talvesco::testing::FileBytes(CatalogueFile()), catalogue);

  ruduv::SetFileSystem(nullptr);
  Save();
  QCOMPARE(errors_.size(), 1);
  QVERIFY(!window_->Table1.HasUnsavedChanges());
  QVERIFY(!Cellar(*window_).HasUnsavedChanges());
}

TCellarWindow& CellarWindowTest::SavedLot(const QString& bottles) {
  TCellarWindow& cellar = *OpenCellar();
  TypeLot("2016", bottles);
  Save();
  Cellar(*window_).Today = [] { return QDate(2026, 5, 10); };
  // The window the user works in: its shortcuts are heard.
  QApplication::setActiveWindow(&cellar);
  cellar.DBGrid2->setFocus();
  return cellar;
}

void CellarWindowTest::aBottleOpenedAndTakenBack() {
  TCellarWindow& cellar = SavedLot("2");
  TCellar& tables = Cellar(*window_);
  const std::string wine = window_->Table1.FieldByName("VINO").AsString();
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  // Found in the lots' menu, with its shortcut; nothing to take back yet.
  QVERIFY(cellar.DBGrid2->actions().contains(cellar.OpenBottle));
  QVERIFY(cellar.DBGrid2->actions().contains(cellar.TakeBackOpening));
  QVERIFY(!cellar.TakeBackOpening->isEnabled());

  Press(Qt::Key_B);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 1);
  QCOMPARE(tables.Table3.RecordCount(), 1);
  QCOMPARE(tables.Table3.FieldByName("VINO").AsString(), wine);
  QCOMPARE(tables.Table3.FieldByName("ANNATA").AsInteger(), 2016);
  QCOMPARE(tables.Table3.FieldByName("DATA").AsString(), std::string("10/05/2026"));
  QVERIFY(Controls(*window_).BitBtn1->isEnabled());
  // The focus is on the new tasting's vote: typing gives it.
  QCOMPARE(QApplication::focusWidget(), cellar.DBGrid3);
  QCOMPARE(cellar.DBGrid3->ColumnField(cellar.DBGrid3->currentIndex().column())->FieldName(),
           std::string("VOTO"));
  // The first key opens the cell's editor, which takes the next.
  for (const char* key : {"8", "8"}) TypeText(QApplication::focusWidget(), key);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  tables.Table3.CheckBrowseMode();
  QCOMPARE(tables.Table3.FieldByName("VOTO").AsInteger(), 88);

  // Taken back: the bottle is in its lot again, the tasting gone, nothing
  // left to save.
  QVERIFY(cellar.TakeBackOpening->isEnabled());
  QTest::mouseClick(cellar.DBGrid2->viewport(), Qt::LeftButton, {},
                    cellar.DBGrid2->visualRect(cellar.DBGrid2->currentIndex()).center());
  Press(Qt::Key_Z);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 2);
  QCOMPARE(tables.Table3.RecordCount(), 0);
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  QVERIFY(!window_->isWindowModified());
  QVERIFY(!cellar.TakeBackOpening->isEnabled());

  // Enter in a lot's field is no press of the button.
  cellar.LotEdits[3]->setFocus();
  QTest::keyClick(cellar.LotEdits[3], Qt::Key_Return);
  QTest::qWait(200);
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 2);

  // The button opens one too; saved, it stays opened.
  QTest::mouseClick(cellar.OpenBottleButton, Qt::LeftButton);
  Save();
  QVERIFY(!cellar.TakeBackOpening->isEnabled());
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 1);
  QCOMPARE(tables.Table3.RecordCount(), 1);
}

void CellarWindowTest::anOpeningTakenBackKeepsTheLotsOtherChanges() {
  TCellarWindow& cellar = SavedLot("5");
  TCellar& tables = Cellar(*window_);
  Retype(cellar.LotEdits[3], "Scaffale 2");  // POSIZIONE
  cellar.DBNavigator2->BtnClick(nbPost);
  cellar.DBGrid2->setFocus();
  Press(Qt::Key_B);
  cellar.DBGrid2->setFocus();
  Press(Qt::Key_B);
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 3);
  QCOMPARE(tables.Table3.RecordCount(), 2);
  Press(Qt::Key_Z);
  Press(Qt::Key_Z);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 5);
  QCOMPARE(tables.Table2.FieldByName("POSIZIONE").AsString(), std::string("Scaffale 2"));
  QCOMPARE(tables.Table2.UpdateStatus(), ruduv::usModified);
  QCOMPARE(tables.Table3.RecordCount(), 0);
  QVERIFY(!tables.Table3.HasUnsavedChanges());
  QVERIFY(!cellar.TakeBackOpening->isEnabled());
}

void CellarWindowTest::anEmptyLotOpensNoBottle() {
  TCellarWindow& cellar = SavedLot("1");
  TCellar& tables = Cellar(*window_);
  Press(Qt::Key_B);
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 0);
  cellar.DBGrid2->setFocus();
  Press(Qt::Key_B);
  // Nothing opened: a tip says why; the empty lot stays.
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 0);
  QCOMPARE(tables.Table3.RecordCount(), 1);
  QCOMPARE(tables.Table2.RecordCount(), 1);
  QVERIFY2(QToolTip::text().contains("non resta nessuna bottiglia"), qPrintable(QToolTip::text()));
  QVERIFY(errors_.isEmpty());
}

void CellarWindowTest::drinkingMarksForTheYear() {
  TCellarWindow* opened = OpenCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TCellar& tables = Cellar(*window_);
  tables.ThisYear = [] { return 2026; };
  struct {
    int vintage, from, until;
    const char* shown;
  } const lots[] = {
      {2001, 0, 0, ""},
      {2002, 2030, 2035, "\u25CB da aspettare"},
      {2003, 2020, 2030, "\u25CF pronto"},
      {2004, 2020, 0, "\u25CF pronto"},
      {2005, 2020, 2026, "\u25D0 ultimo anno"},
      {2006, 0, 2026, "\u25D0 ultimo anno"},
      {2007, 2010, 2020, "\u2715 oltre"},
  };
  for (const auto& lot : lots) {
    tables.Table2.Append();
    tables.Table2.FieldByName("ANNATA").setAsInteger(lot.vintage);
    tables.Table2.FieldByName("BERE_DAL").setAsInteger(lot.from);
    tables.Table2.FieldByName("BERE_ENTRO").setAsInteger(lot.until);
    tables.Table2.Post();
  }
  const QAbstractItemModel& grid = *opened->DBGrid2->model();
  int column = -1;
  for (int c = 0; c < grid.columnCount(); ++c)
    if (grid.headerData(c, Qt::Horizontal).toString() == "Da bere") column = c;
  QVERIFY(column > 0);
  QCOMPARE(opened->DBGrid2->ColumnField(column - 1)->FieldName(), std::string("BERE_ENTRO"));
  QCOMPARE(grid.rowCount(), int(std::size(lots)));
  for (int row = 0; row < grid.rowCount(); ++row)
    QCOMPARE(grid.index(row, column).data().toString(), QString::fromUtf8(lots[row].shown));
}

void CellarWindowTest::aRenamedCardTakesItsCellarAlong() {
  SavedLot("6");
  TCellar& tables = Cellar(*window_);
  Press(Qt::Key_B);
  Save();
  const std::string saved = window_->Table1.FieldByName("VINO").AsString();
  // Renamed in the detail panel and saved: the lot and the tasting follow.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Retype(Controls(*window_).DetailEdits[0], "Vino ribattezzato");
  Save();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(window_->Table1.FieldByName("VINO").AsString(), std::string("Vino ribattezzato"));
  QCOMPARE(tables.Table2.RecordCount(), 1);
  QCOMPARE(tables.Table3.RecordCount(), 1);
  QVERIFY(!tables.HasUnsavedChanges());
  QVERIFY(window_->close());
  window_ = OpenWindow(kPassword);
  QVERIFY(window_->Table1.Locate("VINO", ruduv::Variant(std::string("Vino ribattezzato")), {}));
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  TCellar& reopened = Cellar(*window_);
  QCOMPARE(reopened.Table2.RecordCount(), 1);
  QCOMPARE(reopened.Table2.FieldByName("QUANTITA").AsInteger(), 5);
  QCOMPARE(reopened.Table3.RecordCount(), 1);

  // Renamed again and taken back (Ctrl+Z): the cellar comes back with the
  // name, and nothing is left to save.
  Retype(Controls(*window_).DetailEdits[0], "Nome provvisorio");
  window_->Table1.Post();
  QCOMPARE(reopened.Table2.RecordCount(), 1);
  QVERIFY(reopened.HasUnsavedChanges());
  QTest::keyClick(Controls(*window_).DBGrid1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(window_->Table1.FieldByName("VINO").AsString(), std::string("Vino ribattezzato"));
  QCOMPARE(reopened.Table2.RecordCount(), 1);
  QCOMPARE(reopened.Table3.RecordCount(), 1);
  QCOMPARE(reopened.Table2.FieldByName("VINO").AsString(), std::string("Vino ribattezzato"));
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  Q_UNUSED(saved);
}

void CellarWindowTest::aCardDeletedWithItsCellarComesBackWithIt() {
  SavedLot("6");
  TCellar& tables = Cellar(*window_);
  Press(Qt::Key_B);  // a new tasting, and a bottle fewer
  const std::string wine = window_->Table1.FieldByName("VINO").AsString();
  const int cards = window_->Table1.RecordCount();
  // "No" keeps the card and its cellar.
  dialogs_->confirmAnswers.push_back(false);
  Controls(*window_).DBNavigator1->BtnClick(nbDelete);
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  QCOMPARE(QString::fromStdString(dialogs_->confirmations.back()),
           QString::fromLatin1("Questa scheda ha in cantina 1 lotto (5 bottiglie) e 1 assaggio.\n"
                               "Cancellare la scheda e, con lei, le sue bottiglie e i suoi "
                               "assaggi? (No: la scheda resta.)"));
  QCOMPARE(window_->Table1.RecordCount(), cards);
  QCOMPARE(tables.Table2.RecordCount(), 1);
  // "Sì": the card goes, and its lot and tasting with it.
  dialogs_->confirmAnswers.push_back(true);
  Controls(*window_).DBNavigator1->BtnClick(nbDelete);
  QCOMPARE(window_->Table1.RecordCount(), cards - 1);
  QCOMPARE(tables.Table2.DeletedRecords().size(), size_t{1});
  QVERIFY(!window_->Table1.Locate("VINO", ruduv::Variant(wine), {}));

  // Restored from the deleted cards: the card and its cellar, the lot as it
  // was saved, the new tasting as it was.
  QTimer::singleShot(0, [this] {
    auto* dialog = window_->findChild<TDeletedCardsDialog*>();
    QVERIFY(dialog != nullptr);
    QTest::keyClick(dialog->List, Qt::Key_Return);
    dialog->reject();
  });
  Controls(*window_).CardMenu->ShowDeleted->trigger();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(window_->Table1.RecordCount(), cards);
  QCOMPARE(window_->Table1.FieldByName("VINO").AsString(), wine);
  QCOMPARE(tables.Table2.RecordCount(), 1);
  QCOMPARE(tables.Table2.FieldByName("QUANTITA").AsInteger(), 6);
  QCOMPARE(tables.Table2.UpdateStatus(), ruduv::usUnmodified);
  QCOMPARE(tables.Table3.RecordCount(), 1);
  QCOMPARE(tables.Table3.FieldByName("DATA").AsString(), std::string("10/05/2026"));
}

void CellarWindowTest::escCloses() {
  TCellarWindow* opened = OpenCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TCellarWindow& cellar = *opened;
  QTest::keyClick(cellar.DBGrid2, Qt::Key_Escape);
  QVERIFY(!cellar.isVisible());
  QVERIFY(window_->isVisible());
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  QVERIFY(cellar.isVisible());
}

QTEST_MAIN(CellarWindowTest)
#include "cellar_window_test.moc"
