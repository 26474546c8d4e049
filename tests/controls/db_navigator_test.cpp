// The record navigator as the user clicks it: which buttons are enabled
// through browsing, editing, inserting, on an empty, a read-only and a closed
// table; what each button does, the delete confirmation, the keyboard, and
// the hints.
#include <QVBoxLayout>
#include <QtTest>

#include "base/errors.h"
#include "db_edit.h"
#include "db_navigator.h"
#include "wine_table.h"

namespace talvesco::testing {
namespace {

// Each test builds a WineTable, binds a TDBNavigator to its data source through the Navigator
// holder, presses buttons by mouse or keyboard, and then reads back the table's state and the
// navigator's buttons. Clicks are written as strings of letters, which ButtonOf maps to buttons,
// and EnabledMask turns the enabled buttons back into letters, so one table row can state both a
// click sequence and the button states it should leave. The table, its data source and the
// navigator are rebuilt for every row, so no state carries over between rows or tests.
const char kButtonLetters[] = "FPNLIDEOCR";  // first ... post, cancel, refresh

// A letter's position in kButtonLetters is the button's enum value; for example, 'N' is at index
// 2, so ButtonOf('N') gives the third button.
TNavigateBtn ButtonOf(QChar letter) {
  return static_cast<TNavigateBtn>(QByteArray(kButtonLetters).indexOf(letter.toLatin1()));
}

// The enabled visible buttons as their letters, "." for a disabled one.
QString EnabledMask(const TDBNavigator& navigator) {
  QString mask;
  // Hidden buttons add nothing to the mask, so it is as long as the visible set: nine characters
  // by default, because the refresh button starts hidden.
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    const auto button = static_cast<TNavigateBtn>(i);
    if (navigator.VisibleButtons().Contains(button))
      mask += navigator.Button(button)->isEnabled() ? QChar(kButtonLetters[i]) : QChar('.');
  }
  return mask;
}

// Owns the navigator and shows it, so its buttons can be clicked and checked for visibility.
struct Navigator {
  explicit Navigator(WineTable& wines) {
    navigator.setObjectName("DBNavigator1");
    navigator.setDataSource(&wines.source);
    navigator.resize(252, 25);
    navigator.show();
  }
  void Click(TNavigateBtn button) { QTest::mouseClick(navigator.Button(button), Qt::LeftButton); }

  TDBNavigator navigator;
};

}  // namespace

class DBNavigatorTest : public QObject {
  Q_OBJECT

 private slots:
  // Clicks (by button letter) on a table in a given situation; then the
  // table's record, state and changes, and the enabled buttons.
  void clicksMoveAndEdit_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<int>("pending");
    QTest::addColumn<QString>("enabled");
    const int browse = ruduv::dsBrowse;
    const int edit = ruduv::dsEdit;
    const int insert = ruduv::dsInsert;
    // On record 1 of 8, First and Prior are off because the cursor is already at the start, and
    // Post and Cancel are off because nothing is being edited.
    QTest::newRow("opened") << "wines"
                            << "" << 1 << browse << 8 << 0 << "..NLIDE..";
    QTest::newRow("next, next") << "wines"
                                << "NN" << 3 << browse << 8 << 0 << "FPNLIDE..";
    QTest::newRow("last") << "wines"
                          << "L" << 8 << browse << 8 << 0 << "FP..IDE..";
    QTest::newRow("next to the last") << "wines"
                                      << "LPN" << 8 << browse << 8 << 0 << "FP..IDE..";
    QTest::newRow("back to the first") << "wines"
                                       << "NP" << 1 << browse << 8 << 0 << "..NLIDE..";
    QTest::newRow("first from the last") << "wines"
                                         << "LF" << 1 << browse << 8 << 0 << "..NLIDE..";
    // Starting an edit already counts as one pending change, before anything is posted.
    QTest::newRow("edit") << "wines"
                          << "NE" << 2 << edit << 8 << 1 << "FPNLID.OC";
    QTest::newRow("edit, post") << "wines"
                                << "NEO" << 2 << browse << 8 << 1 << "FPNLIDE..";
    QTest::newRow("edit, cancel") << "wines"
                                  << "NEC" << 2 << browse << 8 << 0 << "FPNLIDE..";
    // While a new record is being inserted, RecNo is -1.
    QTest::newRow("insert") << "wines"
                            << "NI" << -1 << insert << 8 << 1 << "FPNLID.OC";
    QTest::newRow("insert, cancel") << "wines"
                                    << "NIC" << 2 << browse << 8 << 0 << "FPNLIDE..";
    // The posted record becomes the ninth and last one, so Next and Last turn off.
    QTest::newRow("insert, post") << "wines"
                                  << "IO" << 9 << browse << 9 << 1 << "FP..IDE..";
    QTest::newRow("delete") << "wines"
                            << "ND" << 2 << browse << 7 << 1 << "FPNLIDE..";
    // On an empty table, Insert is the only enabled button.
    QTest::newRow("empty table") << "empty"
                                 << "" << 0 << browse << 0 << 0 << "....I....";
    QTest::newRow("empty table, insert") << "empty"
                                         << "I" << -1 << insert << 0 << 1 << "....I..OC";
    // A read-only table keeps only the moves: Insert, Delete, Edit, Post and Cancel stay off.
    QTest::newRow("read-only table") << "read-only"
                                     << "N" << 2 << browse << 8 << 0 << "FPNL.....";
    // On a closed table every button is off and the clicks change nothing.
    QTest::newRow("closed table") << "closed"
                                  << "NI" << 0 << int(ruduv::dsInactive) << 0 << 0 << ".........";
  }
  void clicksMoveAndEdit() {
    QFETCH(QString, table);
    QFETCH(QString, clicks);
    QFETCH(int, recNo);
    QFETCH(int, state);
    QFETCH(int, recordCount);
    QFETCH(int, pending);
    QFETCH(QString, enabled);
    ErrorLog errors;
    WineTable wines(table == "empty" ? std::vector<std::vector<Variant>>{} : WineRows());
    if (table == "read-only") {
      wines.table.Close();
      wines.table.setReadOnly(true);
      wines.table.Open();
    }
    if (table == "closed") wines.table.Close();
    Navigator navigator(wines);
    // Turns the confirmation off so that the delete rows run without a question dialog.
    navigator.navigator.setConfirmDelete(false);

    for (const QChar letter : clicks) navigator.Click(ButtonOf(letter));

    QCOMPARE(EnabledMask(navigator.navigator), enabled);
    QCOMPARE(int(wines.table.State()), state);
    QCOMPARE(errors.messages, QStringList());
    // RecNo, RecordCount and PendingChanges are not checked on an inactive table.
    if (state == ruduv::dsInactive) return;
    QCOMPARE(wines.table.RecNo(), recNo);
    QCOMPARE(wines.table.RecordCount(), recordCount);
    QCOMPARE(wines.table.PendingChanges(), pending);
  }

  void deleteAsksFirst_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<int>("questions");
    QTest::newRow("yes") << true << true << 7 << 1;
    QTest::newRow("no") << true << false << 8 << 1;
    QTest::newRow("no confirmation") << false << false << 7 << 0;
  }
  void deleteAsksFirst() {
    QFETCH(bool, confirm);
    QFETCH(bool, answer);
    QFETCH(int, recordCount);
    QFETCH(int, questions);
    ErrorLog errors;
    ruduv::testing::ScriptedDialogs dialogs;
    // The scripted dialogs answer the first confirmation with this row's answer and record every
    // question they are asked.
    dialogs.confirmAnswers = {answer};
    WineTable wines;
    Navigator navigator(wines);
    // Confirmation is on by default; each row then sets it as needed.
    QCOMPARE(navigator.navigator.ConfirmDelete(), true);
    navigator.navigator.setConfirmDelete(confirm);

    navigator.Click(nbDelete);

    QCOMPARE(wines.table.RecordCount(), recordCount);
    QCOMPARE(int(dialogs.confirmations.size()), questions);
    if (questions > 0) QCOMPARE(dialogs.confirmations.front(), std::string("Delete record?"));
    QCOMPARE(errors.messages, QStringList());
  }

  // A value typed into an edit box is written when the navigator posts, and
  // an error on the way is reported, not thrown through the event loop.
  void postWritesTheEditBoxAndReportsErrors() {
    ErrorLog errors;
    WineTable wines;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TDBEdit(&window);
    auto* navigator = new TDBNavigator(&window);
    layout->addWidget(edit);
    layout->addWidget(navigator);
    edit->setDataSource(&wines.source);
    edit->setDataField("VINO");
    navigator->setDataSource(&wines.source);
    window.show();
    window.activateWindow();
    // Focus and typed keys reach the edit box only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // The cursor is placed at the end of "Barolo", the first record's name, so the typed text is
    // appended to it.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, " Riserva");

    // Clicking Post writes the edit box's unsaved text into the field before posting; otherwise
    // the stored name would stay "Barolo".
    QTest::mouseClick(navigator->Button(nbPost), Qt::LeftButton);
    QCOMPARE(wines.table.State(), ruduv::dsBrowse);
    QCOMPARE(wines.Value("VINO"), std::string("Barolo Riserva"));

    // Every later post now fails. The navigator must catch the error and pass it to the ErrorLog
    // instead of letting the exception escape through the click.
    wines.table.BeforePost = [](ruduv::TDataSet&) { ruduv::RaiseError("Table1", "Not now"); };
    QTest::mouseClick(navigator->Button(nbEdit), Qt::LeftButton);
    QTest::mouseClick(navigator->Button(nbPost), Qt::LeftButton);
    QCOMPARE(errors.messages, QStringList{"Table1: Not now"});
    // The failed post leaves the record in edit mode, and the edit box keeps the focus.
    QCOMPARE(wines.table.State(), ruduv::dsEdit);
    QVERIFY(edit->hasFocus());
  }

  // One tab stop: Left and Right move the mark over the visible buttons,
  // Space and Enter press the marked one.
  void keyboard() {
    ErrorLog errors;
    WineTable wines;
    Navigator navigator(wines);
    TDBNavigator& nav = navigator.navigator;
    nav.setVisibleButtons({nbFirst, nbNext, nbLast, nbInsert, nbRefresh});
    QVERIFY(!nav.Button(nbPrior)->isVisible());
    QVERIFY(nav.Button(nbRefresh)->isVisible());
    // None of the buttons takes focus; the navigator itself is the only tab stop.
    for (int i = 0; i < kNavigateBtnCount; ++i)
      QCOMPARE(nav.Button(TNavigateBtn(i))->focusPolicy(), Qt::NoFocus);
    QVERIFY(nav.focusPolicy() & Qt::TabFocus);

    QCOMPARE(nav.Marked(), nbFirst);
    // Left on the first visible button does nothing; the mark does not wrap around.
    QTest::keyClick(&nav, Qt::Key_Left);
    QCOMPARE(nav.Marked(), nbFirst);
    QTest::keyClick(&nav, Qt::Key_Right);
    QCOMPARE(nav.Marked(), nbNext);
    // Space and Return each press Next, moving from record 1 to record 3.
    QTest::keyClick(&nav, Qt::Key_Space);
    QTest::keyClick(&nav, Qt::Key_Return);
    QCOMPARE(wines.table.RecNo(), 3);
    QTest::keyClick(&nav, Qt::Key_Right);
    // From Next, the marked button goes to Last, then Insert, then Refresh. The fourth Right stays
    // on Refresh, the last visible button.
    QTest::keyClick(&nav, Qt::Key_Right);
    QTest::keyClick(&nav, Qt::Key_Right);
    QTest::keyClick(&nav, Qt::Key_Right);
    QCOMPARE(nav.Marked(), nbRefresh);
    QTest::keyClick(&nav, Qt::Key_Left);
    QCOMPARE(nav.Marked(), nbInsert);
    QTest::keyClick(&nav, Qt::Key_Enter);
    QCOMPARE(wines.table.State(), ruduv::dsInsert);
    // Hiding the marked button moves the mark to a visible one.
    nav.setVisibleButtons({nbFirst, nbPrior});
    QCOMPARE(nav.Marked(), nbFirst);
    QCOMPARE(errors.messages, QStringList());
  }

  void hints() {
    TDBNavigator navigator;
    QCOMPARE(navigator.Button(nbFirst)->toolTip(), QString("First record"));
    QCOMPARE(navigator.Button(nbCancel)->toolTip(), QString("Cancel edit"));
    // Refresh is hidden by default but still has a hint, checked below.
    QVERIFY(!navigator.VisibleButtons().Contains(nbRefresh));
    const QStringList italian = {"Primo",    "Precedente",         "Successivo",
                                 "Ultimo",   "Inserisci",          "Cancella",
                                 "Modifica", "Conferma modifiche", "Annulla modifiche"};
    navigator.setHints(italian);
    // Nine hints are given, one for each button in letter order starting at First.
    for (int i = 0; i < italian.size(); ++i)
      QCOMPARE(navigator.Button(TNavigateBtn(i))->toolTip(), italian[i]);
    // A list shorter than the button count leaves the remaining buttons with their default hints.
    QCOMPARE(navigator.Button(nbRefresh)->toolTip(), QString("Refresh data"));
    QCOMPARE(navigator.Hints(), italian);
  }
};

}  // namespace talvesco::testing

// Runs every private slot as a test, feeding each one the rows from its matching _data slot.
QTEST_MAIN(talvesco::testing::DBNavigatorTest)
#include "db_navigator_test.moc"
