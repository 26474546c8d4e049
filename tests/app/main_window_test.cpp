// The catalogue window driven as a user drives it: started with and without a
// catalogue (and in a folder whose name is not UTF-8), asked for a password,
// sorted by its titles, edited, coloured, filtered from the find bar
// (accents regarded or not, remembered), deleting with a confirmation, taking
// a card back, restoring deleted cards, throwing every change away, saving
// (also when saving fails, and never an untouched new card), Alt keys that
// type nothing, the information dialog, the hidden duplicate button, and
// closing, also when asked from outside (a signal, the session's end). The
// suite also keeps pictures of the window and of the information dialog for a
// person to look at.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include "card_menu.h"
#include "data/field.h"
#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "db_edit.h"
#include "db_memo.h"
#include "db_navigator.h"
#include "deleted_cards_dialog.h"
#include "end_requests.h"
#include "error_handler.h"
#include "find_edit.h"
#include "format/file_io.h"
#include "format/file_system.h"
#include "grid_model.h"
#include "info_dialog.h"
#include "locale/cp1252.h"
#include "main_window.h"
#include "password_dialog.h"
#include "sort_db_grid.h"
#include "startup.h"
#include "store/table_writer.h"
#include "support/test_support.h"
#include "text_convert.h"
#include "title_button_header.h"
#include "user_input.h"
#include "window_test_session.h"
#include "wine_card.h"

using namespace ruduv;
using namespace talvesco;

namespace {

// The sample password. WriteCatalogue protects the six cards with it, and Open passes it to
// OpenWindow unless a test asks for another, so a window opened with the default never needs the
// password dialog.
constexpr const char* kPassword = talvesco::testing::kSamplePassword;

// One fixture card: four texts that WriteCatalogue puts, in order, into VINO, TIPOLOGIA, VITIGNO
// and PROVINCIA.
struct Card {
  const char* vino;
  const char* tipologia;
  const char* vitigno;
  const char* provincia;
};

// In the "VINO" order the window opens in, these stand as Barolo, Cirò, Etna Rosso, Rosso di
// Montalcino, Soave, Vermentino di Gallura. The tests rely on this: setRecNo(3) is Etna Rosso, and
// grid row 1 is Cirò. Only "Cirò" is not plain ASCII, and WriteCatalogue converts only VINO.
const Card kCards[] = {
    {"Barolo", "Rosso granato", "Nebbiolo", "Cuneo"},
    {"Rosso di Montalcino", "Rosso rubino", "Sangiovese", "Siena"},
    {"Soave", "Giallo paglierino", "Garganega", "Verona"},
    {"Etna Rosso", "Rosso rubino", "Nerello Mascalese", "Catania"},
    {"Cirò", "Rosso rubino", "Gaglioppo", "Crotone"},
    {"Vermentino di Gallura", "Giallo paglierino con riflessi verdolini", "Vermentino", "Sassari"},
};

// A protected catalogue of the cards above, as the program's files are.
void WriteCatalogue(const QString& path) {
  // The fields must be defined before Open, and the password set, so the table is created
  // protected.
  TRuduvTable table;
  DefineFields(WineCard(), table.FieldDefs());
  table.setPassword(kPassword);
  table.Open();
  for (const Card& card : kCards) {
    table.Append();
    // The literals are UTF-8 and the table holds Windows-1252, so VINO is converted; "Cirò" comes
    // back from Value as "Cir\xf2". The other three fields are ASCII and go in as they are.
    table.FieldByName("VINO").setAsString(ToCp1252(QString::fromUtf8(card.vino)));
    table.FieldByName("TIPOLOGIA").setAsString(card.tipologia);
    table.FieldByName("VITIGNO").setAsString(card.vitigno);
    table.FieldByName("PROVINCIA").setAsString(card.provincia);
    table.Post();
  }
  // The whole table is serialised into memory with the session's cipher, and those bytes then
  // replace the catalogue file at `path`.
  TMemoryStream stream;
  WriteTableStream(stream, *table.Store(), Session().Cipher());
  ReplaceFile(path.toStdString(), stream.Bytes());
  table.Close();
  table.setPassword("");  // the session forgets it
}

// A file system whose renames fail: no save can complete.
class FailingRenames : public TFileSystem {
 public:
  // Every rename reports EACCES, whose system text "Permission denied" is what
  // aFailedSaveLosesNothing expects at the end of its error message.
  int Rename(const std::string& /*from*/, const std::string& /*to*/) override {
    errno = EACCES;
    return -1;
  }
};

}  // namespace

// Each test runs in its own session: init starts it and cleanup ends it. errors_, dialogs_,
// folder_, CatalogueFile and the helpers for opening windows come from TWindowTestSession. errors_
// collects the error messages, and dialogs_ holds the queued answers and counts the prompts.
class MainWindowTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void startsWithoutACatalogue_data();
  void startsWithoutACatalogue();
  void startsOnTheCatalogue();
  void asksForThePassword_data();
  void asksForThePassword();
  void thePasswordDialogKeysWithWindows1252();
  void titlesSort();
  void rowsAreColouredUntilSaved();
  void cancellingAnEditTurnsSaveOff();
  void deletingAsksFirst_data();
  void deletingAsksFirst();
  void theFindBoxFilters();
  void theComboBoxChoosesTheColumn();
  void closingSavesOnlyChanges();
  void aFailedSaveLosesNothing();
  void accentsAndTheEuroSurviveASave();
  void theKeyboardReachesEverything();
  void aCardIsTakenBack();
  void deletedCardsAreRestoredOneByOne();
  void theFindBoxRegardsAccentsUnlessToldOtherwise();
  void altKeysNeverTypeIntoTheCard();
  void anUntouchedNewCardIsNotSaved_data();
  void anUntouchedNewCardIsNotSaved();
  void everyChangeIsThrownAwayAfterAQuestion();
  void endRequestsCloseAsTheCloseButtonDoes_data();
  void endRequestsCloseAsTheCloseButtonDoes();
  void aFolderNamedOutsideUtf8Opens();
  void startUpShowsTheOpenErrorOverTheWindow();
  void theInformationButtonShowsItsDialog();
  void duplicateCopiesTheCurrentCard();
  void aResortFiltersOnTheChosenColumn();
  void clearingTheFindBoxKeepsTheChanges();
  void pictures();

 private:
  // The window on the test's folder, opened.
  TMain& Open(const std::string& password = kPassword);
  // The current record's field as stored, in Windows-1252 bytes, so accented values are compared
  // as escapes such as "Cir\xf2".
  std::string Value(const char* field) { return window_->Table1.FieldByName(field).AsString(); }
  QColor RowColour(int row);
  // The colour of each row, read with the current card moved off them.
  QList<QColor> RowColours();
  // The save button, the title's "*" and PendingChanges agree on `pending`.
  void ExpectPending(int pending);
  // Runs `answer` on the deleted cards' dialog that the shortcut opens.
  void WithDeletedCards(const std::function<void(TDeletedCardsDialog&)>& answer);
  void ClickTitle(int column);
  void Type(QWidget* widget, const QString& text) {
    widget->setFocus();
    talvesco::testing::TypeText(widget, text);
  }

  // Replaced by each Open, which destroys the window before it.
  std::unique_ptr<TMain> window_;
};

void MainWindowTest::initTestCase() {
  PrepareApplication(*qApp);
}

void MainWindowTest::init() {
  StartSession();
}

// The window goes first. Then the file system is reset, so that a FailingRenames left on a test's
// stack by an early QVERIFY return is not left installed for the next test.
void MainWindowTest::cleanup() {
  window_.reset();
  SetFileSystem(nullptr);
  EndSession();
}

// The catalogue is written only when no file is there. A test that opens again after saving sees
// its own changes, and `pictures` can copy in the sample first.
TMain& MainWindowTest::Open(const std::string& password) {
  if (!QFileInfo::exists(CatalogueFile())) WriteCatalogue(CatalogueFile());
  window_ = OpenWindow(password);
  return *window_;
}

// Picks one pixel from a grab of the viewport. The grab is in device pixels, so the logical point
// is scaled by the device pixel ratio; without that, a high-density screen would read the wrong
// place.
QColor MainWindowTest::RowColour(int row) {
  // The right end of the VINO cell, clear of its text.
  TSortDBGrid& grid = *Controls(*window_).DBGrid1;
  const QRect cell = grid.visualRect(grid.model()->index(row, 0));
  const QImage image = grid.viewport()->grab().toImage();
  return image.pixelColor(QPoint(cell.right() - 3, cell.center().y()) * image.devicePixelRatio());
}

QList<QColor> MainWindowTest::RowColours() {
  TSortDBGrid& grid = *Controls(*window_).DBGrid1;
  grid.clearFocus();  // the current cell is highlighted only in a focused grid
  QList<QColor> colours;
  for (int row = 0; row < grid.model()->rowCount(); ++row) colours << RowColour(row);
  // Gives focus back, so later keys and the current-cell highlight behave as before the reading.
  grid.setFocus();
  return colours;
}

// PendingChanges counts posted changes, so a card in edit state and not yet posted is not counted
// there, even where the button and the title show it.
void MainWindowTest::ExpectPending(int pending) {
  QCOMPARE(window_->Table1.PendingChanges(), pending);
  QCOMPARE(Controls(*window_).BitBtn1->isEnabled(), pending > 0);
  QCOMPARE(window_->isWindowModified(), pending > 0);
}

// Ctrl+Shift+Z runs the dialog modally, so keyClick returns only once it has closed. The zero
// timer fires inside the dialog's own event loop, where `answer` can drive it. `answered` is set
// only after the dialog is found. A QVERIFY in the lambda only leaves the lambda, and the check
// after keyClick catches a dialog that never came.
void MainWindowTest::WithDeletedCards(const std::function<void(TDeletedCardsDialog&)>& answer) {
  // A shortcut reaches the active window only: the last dialog has gone.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  bool answered = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = window_->findChild<TDeletedCardsDialog*>();
    QVERIFY(dialog != nullptr);
    answered = true;
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    answer(*dialog);
    // Esc must close it. If it does not, reject() still closes it, so the test fails instead of
    // hanging in the modal loop.
    if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
    if (dialog->isVisible()) {
      dialog->reject();
      QFAIL("Esc left the dialog open");
    }
  });
  QTest::keyClick(Controls(*window_).DBGrid1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(answered);
  // No modal dialog is left once the shortcut returns.
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void MainWindowTest::ClickTitle(int column) {
  talvesco::testing::ClickTitle(*window_, column);
}

void MainWindowTest::startsWithoutACatalogue_data() {
  QTest::addColumn<QByteArray>("file");  // empty: none
  QTest::addColumn<QString>("error");
  // %1 is filled with the expected path before the comparison below.
  QTest::newRow("missing") << QByteArray() << "Table1: Error opening file %1";
  QTest::newRow("damaged") << QByteArray("{not a table}") << "Table1: Error opening table: ";
}

// TMain is built, shown and given FormCreate by hand, so an opening failure reaches the error
// handler exactly once and the window stays up with no active table.
void MainWindowTest::startsWithoutACatalogue() {
  QFETCH(QByteArray, file);
  QFETCH(QString, error);
  const QString path = QDir(folder_->path()).filePath("vini.d");
  if (!file.isEmpty()) {
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(file);
  }
  // The file at `path` exists only for the "damaged" row; for "missing" nothing is written.
  window_ = std::make_unique<TMain>(TMainSettings{folder_->path().toStdString(), kPassword});
  window_->show();
  window_->FormCreate();
  QCOMPARE(errors_.size(), 1);
  QVERIFY2(errors_[0].startsWith(error.arg(path)), qPrintable(errors_[0]));
  QVERIFY(!window_->Table1.Active());
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  QCOMPARE(Controls(*window_).DBGrid1->model()->rowCount(), 0);
  // The grid keeps its ten columns even with no table behind it.
  QCOMPARE(Controls(*window_).DBGrid1->model()->columnCount(), 10);
  QVERIFY(Controls(*window_).DetailEdits[0]->text().isEmpty());
  // Still usable: typing in the find box and clicking a title do nothing.
  Type(Controls(*window_).FindEdit1, "rosso");
  // Gives the find box's delayed search time to fire, if it would. The error count must stay at
  // one afterwards.
  QTest::qWait(150);
  ClickTitle(1);
  QCOMPARE(errors_.size(), 1);
  // The directory is reported with a trailing slash added to the folder given.
  QCOMPARE(window_->DatabaseDirectory(), folder_->path().toStdString() + "/");
}

void MainWindowTest::startsOnTheCatalogue() {
  TMain& window = Open();
  QVERIFY(errors_.isEmpty());
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 6);
  QCOMPARE(Value("VINO"), std::string("Barolo"));  // "VINO" order
  QCOMPARE(Controls(window).DetailEdits[0]->text(), QString("Barolo"));
  QCOMPARE(Controls(window).DBGrid1->model()->index(1, 0).data().toString(),
           QString::fromUtf8("Cirò"));
  QVERIFY(!Controls(window).BitBtn1->isEnabled());
  QVERIFY(!window.isWindowModified());
  // "[*]" is where Qt shows the modified mark, so an unmodified window's title still carries the
  // placeholder.
  QCOMPARE(window.windowTitle(), QString("Main[*]"));
  // The default password is right, so no prompt was needed.
  QCOMPARE(dialogs_->prompts, 0);
  QVERIFY(!Controls(window).Button1->isVisible());
}

// Open is called with a wrong password, so the dialog is always asked. Each queued answer is used
// by one prompt, and each wrong answer gives one warning.
void MainWindowTest::asksForThePassword_data() {
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<bool>("opens");
  QTest::addColumn<int>("warnings");
  QTest::newRow("answered right") << QStringList{kPassword} << true << 0;
  QTest::newRow("wrong, then right") << QStringList{"corvasina", kPassword} << true << 1;
  QTest::newRow("cancelled") << QStringList{} << false << 0;
}

void MainWindowTest::asksForThePassword() {
  QFETCH(QStringList, answers);
  QFETCH(bool, opens);
  QFETCH(int, warnings);
  for (const QString& answer : answers) dialogs_->passwordAnswers.push_back(answer.toStdString());
  TMain& window = Open("SBAGLIATA");
  QCOMPARE(window.Table1.Active(), opens);
  QCOMPARE(static_cast<int>(dialogs_->warnings.size()), warnings);
  // With no queued answer the one prompt counts as cancelled, hence at least 1: the "cancelled"
  // row expects 1 prompt, 0 warnings and one error.
  QCOMPARE(dialogs_->prompts, std::max<int>(static_cast<int>(answers.size()), 1));
  QCOMPARE(errors_.size(), opens ? 0 : 1);
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), opens ? 6 : 0);
}

// The zero timer fires inside Ask's modal loop. The dialog opens with the current password
// selected, so typing replaces "vecchia".
void MainWindowTest::thePasswordDialogKeysWithWindows1252() {
  std::string password = "vecchia";
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TLoginPasswordDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), QString("Login password"));
    QLineEdit* edit = dialog->PasswordEdit();
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->selectedText(), QString("vecchia"));
    // à, ö and € each become one Windows-1252 byte in the result below, and ā, which Windows-1252
    // lacks, adds nothing.
    talvesco::testing::TypeText(edit, QString::fromUtf8("Pàsswörd€ā"));  // ā has no such form
    QTest::keyClick(edit, Qt::Key_Return);
  });
  QVERIFY(TLoginPasswordDialog::Ask(nullptr, password));
  QCOMPARE(password, std::string("P\xe0ssw\xf6rd\x80"));
  // Esc cancels: Ask returns false and leaves the password as the last accepted one.
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  QVERIFY(!TLoginPasswordDialog::Ask(nullptr, password));
  QCOMPARE(password, std::string("P\xe0ssw\xf6rd\x80"));
}

// Sorting by VITIGNO puts Gaglioppo before Garganega, Nebbiolo and the rest.
void MainWindowTest::titlesSort() {
  TMain& window = Open();
  ClickTitle(1);  // "Vitigno"
  QCOMPARE(window.Table1.IndexFieldNames(), std::string("VITIGNO"));
  QCOMPARE(Controls(window).DBGrid1->model()->index(0, 1).data().toString(), QString("Gaglioppo"));
  QCOMPARE(Controls(window).DBGrid1->model()->headerData(1, Qt::Horizontal).toString(),
           QString("Vitigno"));
  // A card added now stands last; the same title again leaves it there.
  window.Table1.AppendRecord({Variant("Aglianico del Vulture"), Variant(), Variant(), Variant(),
                              Variant("Aglianico")});
  // The same title again does not re-sort, so the appended card (its fifth value shows in column
  // 1) stays at row 6. A different title re-sorts it into place.
  ClickTitle(1);
  QCOMPARE(Controls(window).DBGrid1->model()->index(6, 1).data().toString(), QString("Aglianico"));
  ClickTitle(0);  // "Vino"
  QCOMPARE(window.Table1.IndexFieldNames(), std::string("VINO"));
  QCOMPARE(Controls(window).DBGrid1->model()->index(0, 0).data().toString(),
           QString("Aglianico del Vulture"));
  QCOMPARE(Controls(window).DBGrid1->model()->index(6, 0).data().toString(),
           QString("Vermentino di Gallura"));
}

// An edited card's row is yellow and an inserted one green until saved. Untouched rows show the
// palette's Base.
void MainWindowTest::rowsAreColouredUntilSaved() {
  TMain& window = Open();
  const QColor yellow(255, 255, 224);
  const QColor green(224, 255, 224);
  window.Table1.setRecNo(3);  // Etna Rosso
  Type(Controls(window).DetailEdits[2], "X");  // PROVINCIA
  Controls(window).DBNavigator1->BtnClick(nbPost);
  Controls(window).DBNavigator1->BtnClick(nbInsert);
  Type(Controls(window).DetailEdits[0], "Greco di Tufo");
  Controls(window).DBNavigator1->BtnClick(nbPost);  // stands last until the next order
  Controls(window).DBGrid1->setFocus();
  // Moves the current card to row 0, so rows 2 (Etna Rosso, edited) and 6 (Greco di Tufo,
  // inserted) show their own colours and not the highlight.
  window.Table1.First();
  QCOMPARE(RowColour(2), yellow);
  QCOMPARE(RowColour(6), green);
  QCOMPARE(RowColour(1),
           Controls(window).DBGrid1->palette().color(QPalette::Active, QPalette::Base));
  // The current cell keeps the highlight.
  window.Table1.setRecNo(3);
  // With Etna Rosso current in the focused grid, the highlight wins over the yellow.
  QCOMPARE(RowColour(2),
           Controls(window).DBGrid1->palette().color(QPalette::Active, QPalette::Highlight));
  QVERIFY(Controls(window).BitBtn1->isEnabled());
  QTest::mouseClick(Controls(window).BitBtn1, Qt::LeftButton);
  QVERIFY(errors_.isEmpty());
  QVERIFY(!Controls(window).BitBtn1->isEnabled());
  window.Table1.First();
  // After the save every row is Base again, the edited and the inserted one alike.
  QCOMPARE(RowColour(2),
           Controls(window).DBGrid1->palette().color(QPalette::Active, QPalette::Base));
  QCOMPARE(RowColour(6),
           Controls(window).DBGrid1->palette().color(QPalette::Active, QPalette::Base));
}

void MainWindowTest::cancellingAnEditTurnsSaveOff() {
  TMain& window = Open();
  Type(Controls(window).DetailEdits[0], "!");
  QCOMPARE(window.Table1.State(), dsEdit);
  QVERIFY(Controls(window).BitBtn1->isEnabled());
  QVERIFY(window.isWindowModified());
  // Cancel takes back the unposted edit: the field shows Barolo again, and the save button and the
  // modified mark go off.
  Controls(window).DBNavigator1->BtnClick(nbCancel);
  QVERIFY(!Controls(window).BitBtn1->isEnabled());
  QVERIFY(!window.isWindowModified());
  QCOMPARE(Controls(window).DetailEdits[0]->text(), QString("Barolo"));
}

void MainWindowTest::deletingAsksFirst_data() {
  QTest::addColumn<bool>("answer");
  QTest::newRow("Yes") << true;
  QTest::newRow("No") << false;
}

void MainWindowTest::deletingAsksFirst() {
  QFETCH(bool, answer);
  TMain& window = Open();
  dialogs_->confirmAnswers.push_back(answer);
  window.Table1.setRecNo(2);  // Cirò
  Controls(window).DBNavigator1->BtnClick(nbDelete);
  // The exact question, spaces around it included.
  QCOMPARE(dialogs_->confirmations,
           std::vector<std::string>{"   Confermi la cancellazione di questa scheda ?   "});
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), answer ? 5 : 6);
  // With Yes, Cirò is gone and the next card in order, Etna Rosso, is current. With No, Cirò stays
  // current and nothing is left to save.
  QCOMPARE(Value("VINO"), std::string(answer ? "Etna Rosso" : "Cir\xf2"));
  QCOMPARE(Controls(window).BitBtn1->isEnabled(), answer);
  QVERIFY(errors_.isEmpty());  // No aborts silently
}

void MainWindowTest::theFindBoxFilters() {
  TMain& window = Open();
  // "rosso" matches VINO without regard to case: Etna Rosso and Rosso di Montalcino, 2 rows. The
  // search waits for a pause in typing, so the count is still 6 at once and QTRY waits for the 2.
  Type(Controls(window).FindEdit1, "rosso");
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 6);  // not before the pause
  QTRY_COMPARE(Controls(window).DBGrid1->model()->rowCount(), 2);
  QCOMPARE(Value("VINO"), std::string("Etna Rosso"));
  QCOMPARE(Controls(window).DetailEdits[0]->text(), QString("Etna Rosso"));
  // An empty find box shows all six again, with the first card current and nothing to save.
  Controls(window).FindEdit1->clear();
  QTRY_COMPARE(Controls(window).DBGrid1->model()->rowCount(), 6);
  QCOMPARE(Value("VINO"), std::string("Barolo"));
  QVERIFY(!Controls(window).BitBtn1->isEnabled());
}

void MainWindowTest::theComboBoxChoosesTheColumn() {
  TMain& window = Open();
  // Index 3 searches TIPOLOGIA, where "paglierino" matches Soave and Vermentino di Gallura.
  Controls(window).ComboBox1->setCurrentIndex(3);  // "Esame visivo"
  QCOMPARE(Controls(window).FindEdit1->DataField(), QString("TIPOLOGIA"));
  Type(Controls(window).FindEdit1, "paglierino");
  QTRY_COMPARE(Controls(window).DBGrid1->model()->rowCount(), 2);
  QCOMPARE(Value("VINO"), std::string("Soave"));
  // A text that is no item leaves the field, and the result, as they are.
  Controls(window).ComboBox1->setFocus();
  Controls(window).ComboBox1->lineEdit()->selectAll();
  // The combo is editable. Text that names no item leaves the searched field and the filter as
  // they were.
  talvesco::testing::TypeText(Controls(window).ComboBox1->lineEdit(), "Annata");
  QCOMPARE(Controls(window).ComboBox1->currentText(), QString("Annata"));
  QCOMPARE(Controls(window).FindEdit1->DataField(), QString("TIPOLOGIA"));
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 2);
  Controls(window).ComboBox1->setCurrentIndex(2);  // "Provincia"
  QCOMPARE(Controls(window).FindEdit1->DataField(), QString("PROVINCIA"));
  // Choosing another column changes the field searched, but the filter is rebuilt only when the
  // find text changes.
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 2);  // until the text changes
}

void MainWindowTest::closingSavesOnlyChanges() {
  Open();
  const QByteArray before = [&] {
    QFile file(CatalogueFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  // A close with nothing changed must not write the file, so its modification time stays the same.
  const QDateTime modified = QFileInfo(CatalogueFile()).lastModified();
  QVERIFY(window_->close());
  QCOMPARE(QFileInfo(CatalogueFile()).lastModified(), modified);

  Open();
  // Typed only, not posted: closing still posts and saves, and asks nothing.
  Type(Controls(*window_).DetailEdits[1], " DOCG");  // VITIGNO of Barolo
  QCOMPARE(dialogs_->confirmations.size(), size_t{0});
  QVERIFY(window_->close());
  QVERIFY(dialogs_->confirmations.empty());  // saved without a question
  QFile file(CatalogueFile());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.readAll() != before);
  file.close();
  // Only the catalogue is left in the folder after saving, with no other file beside it.
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{"vini.d"});
  Open();
  QCOMPARE(Value("VITIGNO"), std::string("Nebbiolo DOCG"));
}

void MainWindowTest::aFailedSaveLosesNothing() {
  TMain& window = Open();
  window.Table1.setRecNo(3);
  Type(Controls(window).DetailEdits[0], " Bianco");
  Controls(window).DBNavigator1->BtnClick(nbPost);
  // Installed only for the first save attempt. It lives on this test's stack, which is why cleanup
  // also resets the file system.
  FailingRenames failing;
  SetFileSystem(&failing);
  // The save fails on the rename. The error names the catalogue and the system's reason, and the
  // posted edit, the button and the yellow row (Etna Rosso, row 2) all remain.
  QTest::mouseClick(Controls(window).BitBtn1, Qt::LeftButton);
  QCOMPARE(errors_, QStringList{"Impossibile salvare il catalogo " + CatalogueFile() +
                                ": Permission denied"});
  QVERIFY(window.Table1.HasUnsavedChanges());
  QVERIFY(Controls(window).BitBtn1->isEnabled());
  QCOMPARE(Value("VINO"), std::string("Etna Rosso Bianco"));
  QCOMPARE(RowColour(2), QColor(255, 255, 224));

  // Closing: the error, then the question; No keeps the window and the changes.
  dialogs_->confirmAnswers.push_back(false);
  QVERIFY(!window.close());
  QCOMPARE(errors_.size(), 2);
  QCOMPARE(errors_[1], errors_[0]);
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  QVERIFY(window.isVisible());
  QVERIFY(window.Table1.HasUnsavedChanges());

  // With the real file system back, the same button saves without a new error.
  SetFileSystem(nullptr);
  QTest::mouseClick(Controls(window).BitBtn1, Qt::LeftButton);
  QCOMPARE(errors_.size(), 2);
  QVERIFY(!window.Table1.HasUnsavedChanges());
  QVERIFY(window.close());
  Open();
  window_->Table1.setRecNo(3);
  QCOMPARE(Value("VINO"), std::string("Etna Rosso Bianco"));
}

void MainWindowTest::accentsAndTheEuroSurviveASave() {
  TMain& window = Open();
  window.Table1.setRecNo(2);  // Cirò
  Controls(window).DetailEdits[0]->setFocus(Qt::TabFocusReason);
  Controls(window).DetailEdits[0]->selectAll();
  // Selecting all first makes the typed text replace "Cirò". Curly quotes, en dash and euro all
  // exist in Windows-1252.
  talvesco::testing::TypeText(Controls(window).DetailEdits[0],
                              QString::fromUtf8("Cirò Rosso Classico “Superiore” – 12 €"));
  Type(Controls(window).DBMemo1, QString::fromUtf8("Città: Cirò Marina"));
  // Return in the memo ends a line, which is stored as "\r\n" in NOZIONI, as checked below.
  QTest::keyClick(Controls(window).DBMemo1, Qt::Key_Return);
  talvesco::testing::TypeText(Controls(window).DBMemo1,
                              QString::fromUtf8("Più di 2.500 anni di storia."));
  QTest::mouseClick(Controls(window).BitBtn1, Qt::LeftButton);
  QVERIFY(errors_.isEmpty());
  QVERIFY(window_->close());
  Open();
  // Found by PROVINCIA, because VINO is no longer "Cirò".
  window_->Table1.Locate("PROVINCIA", Variant("Crotone"), 0);
  // Stored as Windows-1252: the quotes become 0x93 and 0x94, the dash 0x96 and the euro 0x80. The
  // edit shows them again as the UTF-8 text typed.
  QCOMPARE(Value("VINO"), std::string("Cir\xf2 Rosso Classico \x93Superiore\x94 \x96 12 \x80"));
  QCOMPARE(Value("NOZIONI"), std::string("Citt\xe0: Cir\xf2 Marina\r\nPi\xf9 di 2.500 anni di storia."));
  QCOMPARE(Controls(*window_).DetailEdits[0]->text(),
           QString::fromUtf8("Cirò Rosso Classico “Superiore” – 12 €"));
}

void MainWindowTest::theKeyboardReachesEverything() {
  TMain& window = Open();
  Controls(window).DBGrid1->setFocus();
  // Tab order: the grid, the find bar, the detail panel (the save button is
  // off, so Tab passes it).
  QList<QWidget*> expected = {Controls(window).ComboBox1, Controls(window).FindEdit1,
                              Controls(window).BitBtn2};
  for (TDBEdit* edit : Controls(window).DetailEdits) expected << edit;
  expected << Controls(window).DBMemo1 << Controls(window).DBNavigator1 << Controls(window).DBGrid1;
  QList<QWidget*> reached;
  // Tabs once per expected widget, so the last Tab must wrap back to the grid.
  for (int i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    while (focus != nullptr && !expected.contains(focus)) focus = focus->parentWidget();
    reached << focus;
  }
  QCOMPARE(reached, expected);
  // Ctrl+F: the find box; Alt+S: save.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  QCOMPARE(QApplication::focusWidget(), Controls(window).FindEdit1);
  // Typing into a detail field turns the save button on, so Alt+S now has something to save.
  Type(Controls(window).DetailEdits[3], "!");
  QVERIFY(Controls(window).BitBtn1->isEnabled());
  QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
  // An existing comment says why this is QTRY; errors_ must stay empty after the save.
  QTRY_VERIFY(!Controls(window).BitBtn1->isEnabled());  // a mnemonic clicks as the eye can follow
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::aCardIsTakenBack() {
  TMain& window = Open();
  const QColor base = Controls(window).DBGrid1->palette().color(QPalette::Active, QPalette::Base);
  const QColor yellow(255, 255, 224);
  const QColor green(224, 255, 224);
  QAction* undo = Controls(window).CardMenu->UndoCard;
  QVERIFY(!undo->isEnabled());  // nothing to take back yet
  // PendingChanges counts each post and not each card. Two posts on Etna Rosso, one insert and one
  // delete give 4.
  window.Table1.setRecNo(3);  // Etna Rosso: edited twice
  Type(Controls(window).DetailEdits[2], "X");  // PROVINCIA
  Controls(window).DBNavigator1->BtnClick(nbPost);
  Type(Controls(window).DetailEdits[1], "Y");  // VITIGNO
  Controls(window).DBNavigator1->BtnClick(nbPost);
  Controls(window).DBNavigator1->BtnClick(nbInsert);  // stands last
  Type(Controls(window).DetailEdits[0], "Greco di Tufo");
  Controls(window).DBNavigator1->BtnClick(nbPost);
  dialogs_->confirmAnswers.push_back(true);
  window.Table1.setRecNo(4);  // Rosso di Montalcino
  Controls(window).DBNavigator1->BtnClick(nbDelete);
  ExpectPending(4);
  // Rosso di Montalcino, deleted, has no row. Etna Rosso (row 2) is yellow and Greco di Tufo,
  // standing last, is green.
  QCOMPARE(RowColours(), (QList<QColor>{base, base, yellow, base, base, green}));

  // The inserted card, from the grid's context menu.
  window.Table1.Last();
  // Take-back is on for the current card, the inserted one, and the grid's context menu offers it.
  QVERIFY(undo->isEnabled());
  QVERIFY(Controls(window).CardMenu->Menu->actions().contains(undo));
  // Taking back the insert removes its row and one pending change: 4 becomes 3.
  undo->trigger();
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 5);
  ExpectPending(3);
  QCOMPARE(RowColours(), (QList<QColor>{base, base, yellow, base, base}));

  // The edited card, by Ctrl+Z on the grid: both edits at once.
  window.Table1.setRecNo(3);
  Controls(window).DBGrid1->setFocus();
  // Ctrl+Z takes back both posts on Etna Rosso together, so 3 becomes 1. The fields, the detail
  // edit and the row colour return to the saved values.
  QTest::keyClick(Controls(window).DBGrid1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Value("PROVINCIA"), std::string("Catania"));
  QCOMPARE(Value("VITIGNO"), std::string("Nerello Mascalese"));
  QCOMPARE(Controls(window).DetailEdits[2]->text(), QString("Catania"));
  // The current card now has nothing to take back, so the action is off again.
  QVERIFY(!undo->isEnabled());
  ExpectPending(1);
  QCOMPARE(RowColours(), QList<QColor>(5, base));

  // The deleted card, from its dialog; then nothing is left to save.
  WithDeletedCards([](TDeletedCardsDialog& dialog) {
    QCOMPARE(dialog.List->topLevelItemCount(), 1);
    QCOMPARE(dialog.List->topLevelItem(0)->text(0), QString("Rosso di Montalcino"));
    // Return on the listed card restores it, and the last pending change goes: 0, six Base rows.
    QTest::keyClick(dialog.List, Qt::Key_Return);
  });
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 6);
  QCOMPARE(Value("VINO"), std::string("Rosso di Montalcino"));
  ExpectPending(0);
  QCOMPARE(RowColours(), QList<QColor>(6, base));
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::deletedCardsAreRestoredOneByOne() {
  TMain& window = Open();
  WithDeletedCards([](TDeletedCardsDialog& dialog) {
    QCOMPARE(dialog.windowTitle(), QString("Mostra schede cancellate"));
    // The dialog also opens with nothing deleted, showing only its empty message, with restoring
    // off.
    QVERIFY(dialog.EmptyLabel->isVisible());
    QCOMPARE(dialog.EmptyLabel->text(), QString("Nessuna scheda cancellata in questa sessione."));
    QVERIFY(!dialog.RestoreButton->isEnabled());
  });
  // After Cirò (2) goes, position 4 is Soave: Barolo, Etna Rosso, Rosso di Montalcino, Soave.
  for (int recNo : {2, 4}) {  // Cirò, then Soave (once Cirò is gone)
    dialogs_->confirmAnswers.push_back(true);
    window.Table1.setRecNo(recNo);
    Controls(window).DBNavigator1->BtnClick(nbDelete);
  }
  ExpectPending(2);
  WithDeletedCards([&](TDeletedCardsDialog& dialog) {
    QCOMPARE(dialog.List->headerItem()->text(0), QString("Vino"));
    QCOMPARE(dialog.List->headerItem()->text(1), QString("Vitigno"));
    QCOMPARE(dialog.List->topLevelItemCount(), 2);
    // Listed in the order the cards stand in the catalogue file, where Soave comes before Cirò,
    // and not in the VINO order of the grid.
    QCOMPARE(dialog.List->topLevelItem(0)->text(0), QString("Soave"));  // the catalogue's order
    QCOMPARE(dialog.List->topLevelItem(1)->text(0), QString::fromUtf8("Cirò"));
    QCOMPARE(dialog.List->topLevelItem(1)->text(1), QString("Gaglioppo"));
    QCOMPARE(dialog.focusWidget(), dialog.List);  // the keys go to the list
    QTest::keyClick(dialog.List, Qt::Key_Down);
    // The restored card leaves the list, the remaining one becomes current, and the grid already
    // shows Cirò at row 1 while the dialog is still open.
    QTest::keyClick(dialog.List, Qt::Key_Return);  // Cirò comes back
    QCOMPARE(dialog.List->topLevelItemCount(), 1);
    QCOMPARE(dialog.List->currentItem()->text(0), QString("Soave"));
    QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 5);
    QCOMPARE(Controls(window).DBGrid1->model()->index(1, 0).data().toString(),
             QString::fromUtf8("Cirò"));
  });
  ExpectPending(1);
  QCOMPARE(Value("VINO"), std::string("Cir\xf2"));
  QCOMPARE(Value("VITIGNO"), std::string("Gaglioppo"));
  // Closed with Esc, opened again: Soave is still there to restore, by the button.
  WithDeletedCards([](TDeletedCardsDialog& dialog) {
    QCOMPARE(dialog.List->topLevelItemCount(), 1);
    // The button restores the current item, the list is then empty and its message shows.
    QTest::mouseClick(dialog.RestoreButton, Qt::LeftButton);
    QVERIFY(dialog.EmptyLabel->isVisible());
  });
  ExpectPending(0);
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 6);
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::theFindBoxRegardsAccentsUnlessToldOtherwise() {
  TMain& window = Open();
  QAction* accents = Controls(window).CardMenu->IgnoreAccents;
  QVERIFY(!accents->isChecked());
  QVERIFY(!Controls(window).FindEdit1->IgnoreAccents());
  // With accents regarded, "CIRO" matches no card, not even "Cirò".
  Type(Controls(window).FindEdit1, "CIRO");
  // Waits until the delayed search has run, so the 0 rows below are its result and not the count
  // from before the search.
  QTRY_VERIFY(!Controls(window).FindEdit1->findChild<QTimer*>("searchDelay")->isActive());
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 0);
  // Ctrl+Shift+A: accents are ignored, and the same text is searched at once.
  QTest::keyClick(Controls(window).FindEdit1, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(accents->isChecked());
  QVERIFY(Controls(window).FindEdit1->IgnoreAccents());
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 1);
  QCOMPARE(Value("VINO"), std::string("Cir\xf2"));
  // The choice holds at the next start, and goes back as it came.
  QVERIFY(window_->close());
  Open();
  QVERIFY(Controls(*window_).CardMenu->IgnoreAccents->isChecked());
  QVERIFY(Controls(*window_).FindEdit1->IgnoreAccents());
  // Triggering the checked action turns it off, and that too is kept for the next start.
  Controls(*window_).CardMenu->IgnoreAccents->trigger();
  QVERIFY(window_->close());
  Open();
  QVERIFY(!Controls(*window_).FindEdit1->IgnoreAccents());
  // Remembered in the test's own settings, never the user's.
  QVERIFY2(QSettings().fileName().startsWith(SettingsFolder()), qPrintable(QSettings().fileName()));
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::altKeysNeverTypeIntoTheCard() {
  TMain& window = Open();
  QVERIFY(!Controls(window).BitBtn1->isEnabled());
  const QString vino = Controls(window).DetailEdits[0]->text();
  const QString notes = Controls(window).DBMemo1->toPlainText();
  // Alt+S with nothing to save, and Alt with a letter that is nobody's.
  for (const Qt::Key key : {Qt::Key_S, Qt::Key_Q}) {
    Controls(window).DetailEdits[0]->setFocus();
    QTest::keyClick(Controls(window).DetailEdits[0], key, Qt::AltModifier);
    Controls(window).DBMemo1->setFocus();
    QTest::keyClick(Controls(window).DBMemo1, key, Qt::AltModifier);
    Controls(window).DBGrid1->setFocus();
    // F2 opens the cell editor, which takes the focus; Esc then closes it without a change.
    QTest::keyClick(Controls(window).DBGrid1, Qt::Key_F2);
    QWidget* cell = QApplication::focusWidget();
    QTest::keyClick(cell, key, Qt::AltModifier);
    QTest::keyClick(cell, Qt::Key_Escape);
    Controls(window).ComboBox1->setFocus();
    QTest::keyClick(Controls(window).ComboBox1->lineEdit(), key, Qt::AltModifier);
  }
  QCOMPARE(Controls(window).ComboBox1->currentText(), QString("Vino"));
  QCOMPARE(Controls(window).DetailEdits[0]->text(), vino);
  QCOMPARE(Controls(window).DBMemo1->toPlainText(), notes);
  QCOMPARE(Controls(window).DBGrid1->model()->index(0, 0).data().toString(), vino);
  ExpectPending(0);
  // Alt+S saves once there is something to save.
  Type(Controls(window).DetailEdits[1], "!");
  // Once the card is edited, the same Alt+S clicks the save button, which the QTRY waits for.
  QTest::keyClick(Controls(window).DetailEdits[1], Qt::Key_S, Qt::AltModifier);
  QTRY_VERIFY(!Controls(window).BitBtn1->isEnabled());
  QCOMPARE(Value("VITIGNO"), std::string("Nebbiolo!"));
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::anUntouchedNewCardIsNotSaved_data() {
  QTest::addColumn<QString>("insert");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("save");
  QTest::addColumn<int>("saved");
  // "saved" is the card count after reopening. An insert left untouched is dropped on every way of
  // saving (6), and one typed into is kept (7).
  QTest::newRow("navigator, save button") << "navigator" << "" << "button" << 6;
  QTest::newRow("grid, Alt+S") << "grid" << "" << "Alt+S" << 6;
  QTest::newRow("navigator, close") << "navigator" << "" << "close" << 6;
  QTest::newRow("grid, close") << "grid" << "" << "close" << 6;
  QTest::newRow("typed into, Alt+S") << "navigator" << "Greco di Tufo" << "Alt+S" << 7;
  QTest::newRow("typed into, close") << "navigator" << "Greco di Tufo" << "close" << 7;
}

void MainWindowTest::anUntouchedNewCardIsNotSaved() {
  QFETCH(QString, insert);
  QFETCH(QString, typed);
  QFETCH(QString, save);
  QFETCH(int, saved);
  // A card edited and posted beforehand, so that there is something to save.
  TMain& window = Open();
  window.Table1.setRecNo(4);
  Type(Controls(window).DetailEdits[2], "!");
  Controls(window).DBNavigator1->BtnClick(nbPost);
  const QByteArray before = [&] {
    QFile file(CatalogueFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  if (insert == "navigator") {
    Controls(window).DBNavigator1->BtnClick(nbInsert);
  } else {
    Controls(window).DBGrid1->setFocus();
    // Insert on the focused grid starts a new card, as the navigator's button does.
    QTest::keyClick(Controls(window).DBGrid1, Qt::Key_Insert);
  }
  QCOMPARE(window.Table1.State(), dsInsert);
  if (!typed.isEmpty()) Type(Controls(window).DetailEdits[0], typed);
  if (save == "button") {
    QTest::mouseClick(Controls(window).BitBtn1, Qt::LeftButton);
  } else if (save == "Alt+S") {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(!Controls(window).BitBtn1->isEnabled());
  } else {
    QVERIFY(window.close());
  }
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QFile file(CatalogueFile());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.readAll() != before);
  file.close();
  Open();
  QCOMPARE(Controls(*window_).DBGrid1->model()->rowCount(), saved);
  // The typed name is looked up in its Windows-1252 form, as the table holds it.
  if (saved == 7) QVERIFY(window_->Table1.Locate("VINO", Variant(ToCp1252(typed)), 0));
}

void MainWindowTest::everyChangeIsThrownAwayAfterAQuestion() {
  TMain& window = Open();
  QAction* discard = Controls(window).CardMenu->DiscardAll;
  QVERIFY(!discard->isEnabled());  // nothing to throw away yet
  QVERIFY(Controls(window).CardMenu->Menu->actions().contains(discard));
  window.Table1.setRecNo(3);  // Etna Rosso, edited
  Type(Controls(window).DetailEdits[2], "X");
  Controls(window).DBNavigator1->BtnClick(nbPost);
  Controls(window).DBNavigator1->BtnClick(nbInsert);  // a new card
  Type(Controls(window).DetailEdits[0], "Greco di Tufo");
  Controls(window).DBNavigator1->BtnClick(nbPost);
  // After the insert Greco di Tufo stands last, so position 5 is Soave.
  dialogs_->confirmAnswers.push_back(true);
  window.Table1.setRecNo(5);  // Soave, deleted
  Controls(window).DBNavigator1->BtnClick(nbDelete);
  window.Table1.setRecNo(1);  // Barolo, being edited
  Type(Controls(window).DetailEdits[1], " DOCG");
  QVERIFY(discard->isEnabled());
  // Forgets the delete's question, so only the discard question is counted below.
  dialogs_->confirmations.clear();

  // No keeps everything.
  dialogs_->confirmAnswers = {false};
  // Ctrl+Alt+Z asks first. With No even the unposted edit of Barolo stays, and the rows are still
  // 6: six saved, one deleted, one inserted.
  QTest::keyClick(Controls(window).DetailEdits[1], Qt::Key_Z,
                  Qt::ControlModifier | Qt::AltModifier);
  QCOMPARE(dialogs_->confirmations.size(), size_t{1});
  // The question is held in Windows-1252 and is converted to compare it with the UTF-8 literal.
  QCOMPARE(QString::fromUtf8(Cp1252ToUtf8(dialogs_->confirmations[0])),
           QString::fromUtf8("Annullare tutte le modifiche non salvate? Il catalogo tornerà "
                             "com'era all'ultimo salvataggio."));
  QCOMPARE(Controls(window).DetailEdits[1]->text(), QString("Nebbiolo DOCG"));
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 6);
  QVERIFY(window.Table1.PendingChanges() > 0);

  // Yes: the catalogue as it was saved, nothing left to save.
  dialogs_->confirmAnswers = {true};
  // With Yes the posted edit, the insert, the delete and the unposted edit all go. The table
  // leaves edit state and shows the six cards as saved.
  discard->trigger();
  ExpectPending(0);
  QVERIFY(!discard->isEnabled());
  QCOMPARE(window.Table1.State(), dsBrowse);
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 6);
  QCOMPARE(Controls(window).DetailEdits[1]->text(), QString("Nebbiolo"));
  QVERIFY(!window.Table1.Locate("VINO", Variant("Greco di Tufo"), 0));
  QVERIFY(window.Table1.Locate("VINO", Variant("Soave"), 0));
  QVERIFY(window.Table1.Locate("VINO", Variant("Etna Rosso"), 0));
  QCOMPARE(Value("PROVINCIA"), std::string("Catania"));
  QCOMPARE(RowColours(),
           QList<QColor>(6, Controls(window).DBGrid1->palette().color(QPalette::Base)));
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::endRequestsCloseAsTheCloseButtonDoes_data() {
  QTest::addColumn<QString>("request");
  QTest::newRow("SIGTERM") << "SIGTERM";
  QTest::newRow("SIGHUP") << "SIGHUP";
  // The deleted cards' dialog is open when the signal comes, so the end request must also close a
  // modal dialog.
  QTest::newRow("SIGTERM over a dialog") << "SIGTERM over a dialog";
  QTest::newRow("the event loop ends") << "quit";
}

void MainWindowTest::endRequestsCloseAsTheCloseButtonDoes() {
  QFETCH(QString, request);
  TMain& window = Open();
  // Left unposted on purpose: an end request must post and save it without asking, as checked
  // after reopening.
  Type(Controls(window).DetailEdits[1], " DOCG");  // Barolo, not yet posted
  {
    // The end requests are handled only while this object lives, so each request and the wait for
    // the window to close stay inside this block.
    TEndRequests requests(window);
    if (request == "quit") {
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      // Runs the event loop until quit() ends it. The loop ending counts as an end request.
      QCoreApplication::exec();
    } else if (request == "SIGTERM over a dialog") {
      // The deleted cards' dialog is open when the signal comes; it is closed
      // first, and the window after it.
      bool dialogSeen = false;
      // Fires inside the modal loop that trigger() below runs for the dialog, so the dialog is
      // already there when SIGTERM is raised.
      QTimer::singleShot(0, [&] {
        dialogSeen = window.findChild<TDeletedCardsDialog*>() != nullptr;
        ::raise(SIGTERM);
      });
      Controls(window).CardMenu->ShowDeleted->trigger();
      QVERIFY(dialogSeen);
    } else {
      ::raise(request == "SIGTERM" ? SIGTERM : SIGHUP);
    }
    QTRY_VERIFY(!window.isVisible());
  }
  // Closing also closed the catalogue table.
  QVERIFY(!window.Table1.Active());
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(dialogs_->confirmations.empty());
  Open();
  QCOMPARE(Value("VITIGNO"), std::string("Nebbiolo DOCG"));
}

void MainWindowTest::aFolderNamedOutsideUtf8Opens() {
  // "Cantina" in Latin-1: the byte 0xE0 alone is no UTF-8.
  const std::string folder =
      QFile::encodeName(folder_->path()).toStdString() + "/cantina-vecchi\xe0";
  QCOMPARE(::mkdir(folder.c_str(), 0700), 0);
  ReplaceFile(folder + "/vini.d", ReadWholeFile(SAMPLE_CATALOGUE_DIR "/vini.d"));
  window_ = std::make_unique<TMain>(TMainSettings{folder, kPassword});
  window_->show();
  window_->FormCreate();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(window_->DatabaseDirectory(), folder + "/");
  // The sample catalogue holds at least 60 cards.
  QVERIFY(Controls(*window_).DBGrid1->model()->rowCount() >= 60);
  Type(Controls(*window_).DetailEdits[1], "!");
  QTest::mouseClick(Controls(*window_).BitBtn1, Qt::LeftButton);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  // The save wrote into the folder with the non-UTF-8 name: the copy now differs from the sample.
  QVERIFY(ReadWholeFile(folder + "/vini.d") != ReadWholeFile(SAMPLE_CATALOGUE_DIR "/vini.d"));
  // The window is destroyed before its folder is removed.
  window_.reset();
  std::filesystem::remove_all(folder);
}

void MainWindowTest::startUpShowsTheOpenErrorOverTheWindow() {
  // No catalogue: the error comes once the window is on the screen.
  window_ = std::make_unique<TMain>(TMainSettings{folder_->path().toStdString(), kPassword});
  TMain& window = *window_;
  bool shown = false;
  // Records, for each error, whether the window was already visible and exposed when it came.
  SetErrorHandler([&](const std::exception& e) {
    errors_ << ErrorText(e);
    shown = window.isVisible() && window.windowHandle()->isExposed();
  });
  ShowAndOpen(window);
  QCOMPARE(errors_.size(), 1);
  QVERIFY(shown);
  // The information dialog is there from the start, made once, hidden.
  QCOMPARE(window.findChildren<TfrmInfo*>().size(), 1);
  QVERIFY(!Controls(window).frmInfo->isVisible());
}

void MainWindowTest::theInformationButtonShowsItsDialog() {
  TMain& window = Open();
  // Two rounds on the same dialog, closed once by clicking OK and once by Return. Each time it
  // must be modal with OK focused, and no second dialog may be made.
  for (const Qt::Key close : {Qt::Key_unknown, Qt::Key_Return}) {
    bool modal = false;
    // Fires inside the dialog's modal loop, which the click on BitBtn2 starts and which ends
    // before mouseClick returns.
    QTimer::singleShot(0, [&] {
      modal = QApplication::activeModalWidget() == Controls(window).frmInfo;
      QCOMPARE(Controls(window).frmInfo->focusWidget(), Controls(window).frmInfo->OKButton);
      if (close == Qt::Key_unknown)
        QTest::mouseClick(Controls(window).frmInfo->OKButton, Qt::LeftButton);
      else
        QTest::keyClick(Controls(window).frmInfo->OKButton, close);
    });
    QTest::mouseClick(Controls(window).BitBtn2, Qt::LeftButton);
    QVERIFY(modal);
    QVERIFY(!Controls(window).frmInfo->isVisible());
  }
  QCOMPARE(window.findChildren<TfrmInfo*>().size(), 1);
}

void MainWindowTest::duplicateCopiesTheCurrentCard() {
  TMain& window = Open();
  window.Table1.setRecNo(3);  // Etna Rosso
  // The hidden duplicate button is clicked directly. It starts a new card with the current card's
  // values, in insert state, as row 7.
  Controls(window).Button1->click();
  QCOMPARE(window.Table1.State(), dsInsert);
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 7);
  QCOMPARE(Controls(window).DetailEdits[0]->text(), QString("Etna Rosso"));
  QCOMPARE(Value("TIPOLOGIA"), std::string("Rosso rubino"));
  QCOMPARE(Value("VITIGNO"), std::string("Nerello Mascalese"));
  QCOMPARE(Value("PROVINCIA"), std::string("Catania"));
  // Posted, the copy is one pending change and stands last, at row 6.
  Controls(window).DBNavigator1->BtnClick(nbPost);
  ExpectPending(1);
  QCOMPARE(Controls(window).DBGrid1->model()->index(6, 0).data().toString(), QString("Etna Rosso"));
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::aResortFiltersOnTheChosenColumn() {
  TMain& window = Open();
  // In VINO, "on" matches only "Montalcino".
  Type(Controls(window).FindEdit1, "on");  // in VINO: Rosso di Montalcino
  QTRY_COMPARE(Controls(window).DBGrid1->model()->rowCount(), 1);
  Controls(window).ComboBox1->setCurrentIndex(2);              // "Provincia"
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 1);  // until the next rebuild
  // Clicking a title rebuilds the grid: sorted by PROVINCIA and filtered there for "on", leaving
  // Crotone and Verona in that order.
  ClickTitle(3);  // sorted by PROVINCIA, filtered there: Crotone, Verona
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 2);
  QCOMPARE(Controls(window).DBGrid1->model()->index(0, 3).data().toString(), QString("Crotone"));
  QCOMPARE(Controls(window).DBGrid1->model()->index(1, 3).data().toString(), QString("Verona"));
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::clearingTheFindBoxKeepsTheChanges() {
  TMain& window = Open();
  Type(Controls(window).DetailEdits[2], "!");
  Controls(window).DBNavigator1->BtnClick(nbPost);
  Type(Controls(window).FindEdit1, "rosso");
  QTRY_COMPARE(Controls(window).DBGrid1->model()->rowCount(), 2);
  Controls(window).FindEdit1->clear();
  QTRY_COMPARE(Controls(window).DBGrid1->model()->rowCount(), 6);
  // The posted edit survives filtering and clearing the filter: still one pending change.
  ExpectPending(1);
  QVERIFY(errors_.isEmpty());
}

void MainWindowTest::pictures() {
  // The sample catalogue, as the program opens it.
  const QString sample = QStringLiteral(SAMPLE_CATALOGUE_DIR);
  // Copied before Open, so Open finds a file and does not write the six-card one.
  QVERIFY(QFile::copy(sample + "/vini.d", CatalogueFile()));
  TMain& window = Open();
  QVERIFY(errors_.isEmpty());
  QVERIFY(Controls(window).DBGrid1->model()->rowCount() >= 60);
  window.Table1.setRecNo(5);
  // Lets the window paint the current card before it is grabbed.
  QApplication::processEvents();
  // The PNGs are written into PICTURES_DIR for a person to look at; the test only checks that
  // saving them succeeded.
  QVERIFY(window.grab().save(QStringLiteral(PICTURES_DIR "/main_window.png")));
  Controls(window).frmInfo->show();
  QApplication::processEvents();
  QVERIFY(Controls(window).frmInfo->grab().save(
      QStringLiteral(PICTURES_DIR "/information_dialog.png")));
  QCOMPARE(Controls(window).frmInfo->windowTitle(), QString("Informazioni"));
  QVERIFY(Controls(window).frmInfo->ProductName->text().endsWith(" - Talvesco"));
  Controls(window).frmInfo->hide();
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
