// The data-bound edit box and memo as the user edits through them: accented
// texts and the euro sign there and back, memo lines, a character without a
// Windows-1252 form refused however it comes in, Alt keys not typed, Esc, a change the table
// refuses, a value the field refuses when the focus leaves, the display text,
// and read-only or empty controls.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include "base/errors.h"
#include "db_edit.h"
#include "db_memo.h"
#include "user_input.h"
#include "wine_table.h"

namespace talvesco::testing {
namespace {

// A window with an edit box on VINO, a memo on NOTE and a plain line edit that
// takes the focus when it leaves them.
class Window {
 public:
  explicit Window(WineTable& wines) {
    auto* layout = new QVBoxLayout(&window);
    edit = new TDBEdit(&window);
    edit->setObjectName("DBEdit1");
    memo = new TDBMemo(&window);
    memo->setObjectName("DBMemo1");
    elsewhere = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(memo);
    layout->addWidget(elsewhere);
    edit->setDataSource(&wines.source);
    edit->setDataField("VINO");
    memo->setDataSource(&wines.source);
    memo->setDataField("NOTE");
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Focus(elsewhere);
  }

  // The control of a test row: "edit" or "memo".
  QWidget* Control(const QString& name) const {
    return name == "edit" ? static_cast<QWidget*>(edit) : static_cast<QWidget*>(memo);
  }
  QString Text(const QString& name) const {
    return name == "edit" ? edit->text() : memo->toPlainText();
  }
  bool ReadOnly(const QString& name) const {
    return name == "edit" ? edit->isReadOnly() : memo->isReadOnly();
  }
  void Focus(QWidget* widget) {
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
  }

  QWidget window;
  TDBEdit* edit;
  TDBMemo* memo;
  QLineEdit* elsewhere;
};

// Types `text`; a line feed is the Return key.
void TypeLines(QWidget* widget, const QString& text) {
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(widget, Qt::Key_Return);
    TypeText(widget, lines[i]);
  }
}

void SelectAll(QWidget* widget) {
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
}

void ToEnd(QWidget* widget) {
  QTest::keyClick(widget, Qt::Key_End, Qt::ControlModifier);
}

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

class DBEditTest : public QObject {
  Q_OBJECT

 private slots:
  void textsGoThereAndBack_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("post");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("edit, focus leaves")
        << "edit" << 4 << QString::fromUtf8("Müller Thurgau") << QString::fromUtf8("Rosé 10 €")
        << false << QByteArray("Ros\xE9 10 \x80");
    QTest::newRow("edit, record posted")
        << "edit" << 1 << "Barolo" << QString::fromUtf8("Sì, “Dolcetto”") << true
        << QByteArray(
               "S\xEC, \x93"
               "Dolcetto\x94");
    QTest::newRow("memo, focus leaves")
        << "memo" << 1 << QString::fromUtf8("Rosso corposo.\nPrezzo: 40 €")
        << QString::fromUtf8("Bianco\nFresco: 8 €") << false
        << QByteArray("Bianco\r\nFresco: 8 \x80");
    QTest::newRow("memo, record posted")
        << "memo" << 3 << "Da uve Montepulciano." << QString::fromUtf8("Più tardi\n\nè pronto")
        << true << QByteArray("Pi\xF9 tardi\r\n\r\n\xE8 pronto");
  }
  void textsGoThereAndBack() {
    QFETCH(QString, control);
    QFETCH(int, record);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(bool, post);
    QFETCH(QByteArray, stored);
    ErrorLog errors;
    WineTable wines;
    Window window(wines);
    const char* field = control == "edit" ? "VINO" : "NOTE";
    wines.table.setRecNo(record);
    QCOMPARE(window.Text(control), shown);

    QWidget* widget = window.Control(control);
    window.Focus(widget);
    SelectAll(widget);
    TypeLines(widget, typed);
    // Starting the edit reloads the record; what the user typed stays.
    QCOMPARE(wines.table.State(), ruduv::dsEdit);
    QCOMPARE(window.Text(control), typed);

    if (!post) {
      window.Focus(window.elsewhere);
      QCOMPARE(Bytes(wines.Value(field)), stored);
    }
    wines.table.Post();
    QCOMPARE(wines.table.State(), ruduv::dsBrowse);
    QCOMPARE(Bytes(wines.Value(field)), stored);
    QCOMPARE(wines.table.PendingChanges(), 1);
    wines.table.Next();
    wines.table.Prior();
    QCOMPARE(window.Text(control), typed);
    QCOMPARE(errors.messages, QStringList());
  }

  // Keys, a paste and an input method bring a text in; a character that
  // Windows-1252 cannot hold is refused with a tip naming it, the rest of a
  // pasted or composed text is kept, and nothing refused starts an edit.
  void charactersWithoutAWindows1252FormAreRefused_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("tip");
    for (const char* control : {"edit", "memo"}) {
      for (const char* route : {"key", "paste", "input method"}) {
        QTest::addRow("%s, %s, e acute", control, route)
            << control << route << QString::fromUtf8("é") << QString::fromUtf8("é") << QString();
        QTest::addRow("%s, %s, omega", control, route)
            << control << route << QString::fromUtf8("Ω") << QString()
            << QString::fromUtf8("Carattere non ammesso nel catalogo: «Ω» (U+03A9)");
        QTest::addRow("%s, %s, text with a CJK character", control, route)
            << control << route << QString::fromUtf8("a中b€") << QString::fromUtf8("ab€")
            << QString::fromUtf8("Carattere non ammesso nel catalogo: «中» (U+4E2D)");
        // Keys come one by one, and the tip names the last refused.
        QTest::addRow("%s, %s, two refused, one twice", control, route)
            << control << route << QString::fromUtf8("ā1ŋ2ā") << QString("12")
            << (QString(route) == "key"
                    ? QString::fromUtf8("Carattere non ammesso nel catalogo: «ā» (U+0101)")
                    : QString::fromUtf8(
                          "Caratteri non ammessi nel catalogo: «ā» (U+0101), «ŋ» (U+014B)"));
      }
    }
  }
  void charactersWithoutAWindows1252FormAreRefused() {
    QFETCH(QString, control);
    QFETCH(QString, route);
    QFETCH(QString, text);
    QFETCH(QString, added);
    QFETCH(QString, tip);
    QToolTip::hideText();
    ErrorLog errors;
    WineTable wines;
    Window window(wines);
    QWidget* widget = window.Control(control);
    const QString before = window.Text(control);
    window.Focus(widget);
    ToEnd(widget);

    if (route == "key") {
      TypeText(widget, text);
    } else if (route == "paste") {
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    } else {
      QInputMethodEvent event;
      event.setCommitString(text);
      QApplication::sendEvent(widget, &event);
    }

    QCOMPARE(window.Text(control), before + added);
    QCOMPARE(wines.table.State(), added.isEmpty() ? ruduv::dsBrowse : ruduv::dsEdit);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
    QCOMPARE(errors.messages, QStringList());
  }

  // Alt with a letter is a command's key: one that no command took (the save
  // button's mnemonic while it is off, a letter no command has) is not typed.
  void altKeysAreNotTyped_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char* control : {"edit", "memo"}) {
      QTest::addRow("%s, Alt+S", control) << control << int(Qt::Key_S) << int(Qt::AltModifier);
      QTest::addRow("%s, Alt+Shift+X", control)
          << control << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ShiftModifier);
    }
  }
  void altKeysAreNotTyped() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WineTable wines;
    Window window(wines);
    QWidget* widget = window.Control(control);
    const QString before = window.Text(control);
    window.Focus(widget);
    ToEnd(widget);

    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(window.Text(control), before);
    QCOMPARE(wines.table.State(), ruduv::dsBrowse);
    // The rest of the keys are typed as ever.
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers) & ~Qt::AltModifier);
    QCOMPARE(wines.table.State(), ruduv::dsEdit);
  }

  void escapeDropsTheChange_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("edit") << "edit";
    QTest::newRow("memo") << "memo";
  }
  void escapeDropsTheChange() {
    QFETCH(QString, control);
    WineTable wines;
    Window window(wines);
    QWidget* widget = window.Control(control);
    const QString before = window.Text(control);
    window.Focus(widget);
    ToEnd(widget);
    QTest::keyClicks(widget, " extra");

    QTest::keyClick(widget, Qt::Key_Escape);
    QCOMPARE(window.Text(control), before);
    window.Focus(window.elsewhere);
    wines.table.Post();
    QCOMPARE(wines.Value("VINO"), std::string("Barolo"));
    QCOMPARE(Bytes(wines.Value("NOTE")), QByteArray("Rosso corposo.\r\nPrezzo: 40 \x80"));
  }

  // Focus coming and going without a change edits nothing: the table stays
  // browsing, and the memo's CR LF lines are not rewritten.
  void lookingIsNotEditing() {
    WineTable wines;
    Window window(wines);
    window.Focus(window.edit);
    window.Focus(window.memo);
    QTest::keyClick(window.memo, Qt::Key_Down);
    QTest::keyClick(window.memo, Qt::Key_Tab);
    QTRY_VERIFY(!window.memo->hasFocus());
    QCOMPARE(wines.table.State(), ruduv::dsBrowse);
    QCOMPARE(wines.table.PendingChanges(), 0);
  }

  // When the table cannot start the edit, the change is undone.
  void aChangeTheTableRefusesIsUndone_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("reported");
    for (const char* control : {"edit", "memo"}) {
      QTest::addRow("%s, no automatic edit", control)
          << control << "auto edit off" << QStringList();
      QTest::addRow("%s, silent abort", control) << control << "abort" << QStringList();
      QTest::addRow("%s, error", control) << control << "error" << QStringList{"Table1: Not today"};
    }
  }
  void aChangeTheTableRefusesIsUndone() {
    QFETCH(QString, control);
    QFETCH(QString, refusal);
    QFETCH(QStringList, reported);
    ErrorLog errors;
    WineTable wines;
    Window window(wines);
    if (refusal == "auto edit off") wines.source.setAutoEdit(false);
    if (refusal == "abort")
      wines.table.BeforeEdit = [](ruduv::TDataSet&) { throw ruduv::EAbort(); };
    if (refusal == "error")
      wines.table.BeforeEdit = [](ruduv::TDataSet&) { ruduv::RaiseError("Table1", "Not today"); };
    QWidget* widget = window.Control(control);
    const QString before = window.Text(control);
    window.Focus(widget);

    QTest::keyClicks(widget, "x");

    QCOMPARE(window.Text(control), before);
    QCOMPARE(wines.table.State(), ruduv::dsBrowse);
    QCOMPARE(errors.messages, reported);
  }

  // A value the field cannot take keeps the focus until it is mended.
  void aRefusedValueKeepsTheFocus() {
    ErrorLog errors;
    WineTable wines;
    Window window(wines);
    window.edit->setDataField("N");
    window.Focus(window.edit);
    SelectAll(window.edit);
    QTest::keyClicks(window.edit, "12x");

    window.elsewhere->setFocus();
    QCOMPARE(errors.messages, QStringList{"'12x' is not a valid integer value"});
    QTRY_VERIFY(window.edit->hasFocus());
    QCOMPARE(window.edit->text(), QString("12x"));
    QCOMPARE(wines.table.State(), ruduv::dsEdit);

    QTest::keyClick(window.edit, Qt::Key_Backspace);
    window.Focus(window.elsewhere);
    QCOMPARE(wines.table.FieldByName("N").AsInteger(), 12);
    QCOMPARE(errors.messages.size(), 1);
  }

  // The display text while the focus is elsewhere, the text to edit while the
  // user is in the box.
  void displayTextUnlessFocused() {
    ErrorLog errors;
    WineTable wines;
    Window window(wines);
    wines.table.FieldByName("GRADI").setDisplayFormat("0.00");
    window.edit->setDataField("GRADI");
    QCOMPARE(window.edit->text(), QString("14,00"));
    QVERIFY(window.edit->alignment() & Qt::AlignRight);

    window.Focus(window.edit);
    QCOMPARE(window.edit->text(), QString("14"));
    SelectAll(window.edit);
    QTest::keyClicks(window.edit, "13,5");
    window.Focus(window.elsewhere);
    QCOMPARE(window.edit->text(), QString("13,50"));
    QCOMPARE(wines.table.FieldByName("GRADI").AsFloat(), 13.5);
    QCOMPARE(errors.messages, QStringList());
  }

  void readOnlyOrEmpty_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("empty");
    for (const char* control : {"edit", "memo"}) {
      QTest::addRow("%s, browsing", control) << control << "browsing" << false << false;
      QTest::addRow("%s, table read-only", control)
          << control << "table read-only" << true << false;
      QTest::addRow("%s, field read-only", control)
          << control << "field read-only" << true << false;
      QTest::addRow("%s, table closed", control) << control << "table closed" << true << true;
      QTest::addRow("%s, no data source", control) << control << "no data source" << true << true;
    }
  }
  void readOnlyOrEmpty() {
    QFETCH(QString, control);
    QFETCH(QString, situation);
    QFETCH(bool, readOnly);
    QFETCH(bool, empty);
    WineTable wines;
    wines.table.Close();
    if (situation == "table read-only") wines.table.setReadOnly(true);
    wines.table.Open();
    if (situation == "field read-only")
      wines.table.FieldByName(control == "edit" ? "VINO" : "NOTE").setReadOnly(true);
    Window window(wines);
    if (situation == "table closed") wines.table.Close();
    if (situation == "no data source") {
      window.edit->setDataSource(nullptr);
      window.memo->setDataSource(nullptr);
    }

    QCOMPARE(window.ReadOnly(control), readOnly);
    QCOMPARE(window.Text(control).isEmpty(), empty);
    QCOMPARE(window.edit->maxLength(), empty ? 32767 : 50);
  }
};

}  // namespace talvesco::testing

QTEST_MAIN(talvesco::testing::DBEditTest)
#include "db_edit_test.moc"
