// The find box as the user types into it: a burst of keystrokes makes one
// search, letters typed and deleted between changes of the records, both styles and both modes with and without case and accents,
// emptying the text, what cannot be searched for left out (Alt keys, a
// pasted character without a Windows-1252 form), a filter handler that the
// dataset had before, the
// control's destruction, and a field name that the dataset does not have.
#include <QClipboard>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "data/data_link.h"
#include "dataset/ezivi_ravazez.h"
#include "find_edit.h"
#include "user_input.h"
#include "wine_table.h"

namespace talvesco::testing {
namespace {

// Counts the rebuilds of the visible list (each tells the links once).
class RebuildCounter : public ruduv::TDataLink {
 public:
  int rebuilds = 0;

 protected:
  void RecordSetChanged() override { ++rebuilds; }
};

// The wine table's data source with a find box on VINO, as the window has it.
std::unique_ptr<TRuduvFindEdit> FindBox(WineTable& wines, TRuduvFindStyle style,
                                        TRuduvFindMode mode, bool ignoreCase) {
  auto box = std::make_unique<TRuduvFindEdit>();
  box->setObjectName("FindEdit1");
  box->setDataSource(&wines.source);
  box->setDataField("VINO");
  box->setFindStyle(style);
  box->setFindMode(mode);
  box->setIgnoreCase(ignoreCase);
  box->show();
  return box;
}

// Waits until the box has searched.
void Searched(TRuduvFindEdit& box) {
  const auto* delay = box.findChild<QTimer*>("searchDelay");
  QVERIFY(delay != nullptr);
  QTRY_VERIFY(!delay->isActive());
}

// Types `text` into the box, then waits for the search.
void Type(TRuduvFindEdit& box, const QString& text) {
  TypeText(&box, text);
  Searched(box);
}

void Clear(TRuduvFindEdit& box) {
  box.selectAll();
  QTest::keyClick(&box, Qt::Key_Backspace);
  Searched(box);
}

// Keeps the records of even N.
void EvenOnly(ruduv::TDataSet& dataSet, bool& accept) {
  accept = dataSet.FieldByName("N").AsInteger() % 2 == 0;
}

}  // namespace

class FindEditTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows 4 "Müller Thurgau" and 5 "Rosé del Salento" carry accents.
  void filterFindsTheTypedText_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("ignoreAccents");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::vector<int>>("visible");
    using Ids = std::vector<int>;
    const int any = vfmAnyPos;
    const int start = vfmFirstPos;
    QTest::newRow("anywhere, any case") << any << true << false << "rosso" << Ids{3, 8};
    QTest::newRow("anywhere, accent upper-cased")
        << any << true << false << QString::fromUtf8("ROSÉ") << Ids{5};
    QTest::newRow("anywhere, umlaut")
        << any << true << false << QString::fromUtf8("müller") << Ids{4};
    QTest::newRow("anywhere, inside names") << any << true << false << "mont" << Ids{6, 8};
    QTest::newRow("at the start, inside names") << start << true << false << "mont" << Ids{};
    QTest::newRow("at the start, any case") << start << true << false << "ros" << Ids{3, 5, 8};
    QTest::newRow("anywhere, exact case") << any << false << false << "Rosso" << Ids{3, 8};
    QTest::newRow("anywhere, other case") << any << false << false << "rosso" << Ids{};
    QTest::newRow("at the start, exact case") << start << false << false << "Ros" << Ids{3, 5, 8};
    QTest::newRow("at the start, other case") << start << false << false << "ROS" << Ids{};
    QTest::newRow("accents regarded") << any << true << false << "rose" << Ids{};
    QTest::newRow("accents ignored") << any << true << true << "rose" << Ids{5};
    QTest::newRow("accents ignored, any case") << any << true << true << "ROSE DEL" << Ids{5};
    QTest::newRow("accents ignored, exact case") << any << false << true << "ROSE" << Ids{};
    QTest::newRow("accents ignored, case matching") << any << false << true << "Rose" << Ids{5};
    QTest::newRow("accents ignored, another accent typed")
        << any << true << true << QString::fromUtf8("rosè") << Ids{5};
    QTest::newRow("accents ignored, at the start") << start << true << true << "mull" << Ids{4};
    QTest::newRow("accents ignored, none there") << any << true << true << "rosso" << Ids{3, 8};
  }
  void filterFindsTheTypedText() {
    QFETCH(int, mode);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, ignoreAccents);
    QFETCH(QString, typed);
    QFETCH(std::vector<int>, visible);
    ErrorLog errors;
    WineTable wines;
    wines.table.setRecNo(4);
    auto box = FindBox(wines, vfsFilter, TRuduvFindMode(mode), ignoreCase);
    box->setIgnoreAccents(ignoreAccents);

    Type(*box, typed);

    QCOMPARE(wines.Ids(), visible);
    QCOMPARE(wines.table.Filtered(), true);
    if (!visible.empty()) QCOMPARE(wines.Id(), visible.front());
    QCOMPARE(errors.messages, QStringList());
  }

  // Each letter typed or deleted is a search of its own; what the records
  // hold when it runs decides, whatever the searches before it found.
  void typingAndDeletingFollowTheRecords() {
    ErrorLog errors;
    WineTable wines;
    auto box = FindBox(wines, vfsFilter, vfmAnyPos, true);
    const auto backspace = [&] {
      QTest::keyClick(box.get(), Qt::Key_Backspace);
      Searched(*box);
    };
    using Ids = std::vector<int>;
    for (const char* letter : {"r", "o", "s", "s"}) Type(*box, letter);
    QCOMPARE(wines.Ids(), (Ids{3, 8}));
    backspace();
    QCOMPARE(wines.Ids(), (Ids{3, 5, 8}));
    wines.table.Edit();  // the current record, 3
    wines.table.FieldByName("VINO").setAsString("Verdicchio");
    wines.table.Post();
    Type(*box, "s");
    QCOMPARE(wines.Ids(), (Ids{8}));
    backspace();
    QCOMPARE(wines.Ids(), (Ids{5, 8}));
    backspace();
    QCOMPARE(wines.Ids(), (Ids{1, 5, 8}));
    wines.table.Delete();  // the current record, 1
    Type(*box, "s");
    QCOMPARE(wines.Ids(), (Ids{5, 8}));
    backspace();
    QCOMPARE(wines.Ids(), (Ids{5, 8}));
    wines.table.RestoreDeletedRecord(wines.table.DeletedRecords().front());
    Type(*box, "s");
    QCOMPARE(wines.Ids(), (Ids{5, 8}));
    backspace();
    QCOMPARE(wines.Ids(), (Ids{1, 5, 8}));
    QCOMPARE(errors.messages, QStringList());
  }

  // Turning the option on or off searches again for the text in the box.
  void switchingAccentsSearchesAgain() {
    ErrorLog errors;
    WineTable wines;
    auto box = FindBox(wines, vfsFilter, vfmAnyPos, true);
    Type(*box, "rose");
    QCOMPARE(wines.Ids(), std::vector<int>{});
    box->setIgnoreAccents(true);
    QCOMPARE(wines.Ids(), std::vector<int>{5});
    QCOMPARE(wines.Id(), 5);
    box->setIgnoreAccents(false);
    QCOMPARE(wines.Ids(), std::vector<int>{});
    Clear(*box);
    box->setIgnoreAccents(true);  // nothing to search for
    QCOMPARE(wines.table.Filtered(), false);
    QCOMPARE(errors.messages, QStringList());
  }

  // What the box cannot search for is left out of its text, the rest kept:
  // an Alt key and a pasted character without a Windows-1252 form.
  void onlySearchableTextComesIn() {
    ErrorLog errors;
    WineTable wines;
    auto box = FindBox(wines, vfsFilter, vfmAnyPos, true);
    box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
    box->setFocus();
    QTest::keyClick(box.get(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(box->text(), QString());
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ros\u200bso"));  // a zero-width space
    QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QString("rosso"));
    QCOMPARE(QToolTip::text(),
             QString::fromUtf8("Carattere non ammesso nel catalogo: «\u200b» (U+200B)"));
    Searched(*box);
    QCOMPARE(wines.Ids(), std::vector<int>({3, 8}));
    QCOMPARE(errors.messages, QStringList());
  }

  void aBurstOfKeystrokesMakesOneSearch() {
    ErrorLog errors;
    WineTable wines;
    RebuildCounter counter;
    counter.setDataSource(&wines.source);
    auto box = FindBox(wines, vfsFilter, vfmAnyPos, true);
    int records = 0;
    int changes = 0;
    QString textSeen;
    wines.table.OnFilterRecord = [&](ruduv::TDataSet&, bool&) { ++records; };
    box->OnChange = [&](TRuduvFindEdit& sender) {
      ++changes;
      textSeen = sender.text();
    };
    QSignalSpy edits(box.get(), &QLineEdit::textChanged);

    QTest::keyClicks(box.get(), "rosso");
    QCOMPARE(changes, 5);
    QCOMPARE(textSeen, QString("rosso"));
    QCOMPARE(edits.count(), 5);
    QCOMPARE(counter.rebuilds, 0);

    QTRY_COMPARE(counter.rebuilds, 1);
    QTest::qWait(200);
    QCOMPARE(counter.rebuilds, 1);
    QCOMPARE(wines.Ids(), std::vector<int>({3, 8}));
    // The handler that was there is saved, not called: the table was not
    // filtered.
    QCOMPARE(records, 0);
  }

  void navigateMovesToTheFirstMatch_data() {
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("current");
    QTest::newRow("any case") << true << "ros" << 3;
    QTest::newRow("accent, any case") << true << QString::fromUtf8("ROSÉ") << 5;
    QTest::newRow("exact case") << false << "Ros" << 3;
    QTest::newRow("other case stays") << false << "ROS" << 2;
    QTest::newRow("no match stays") << true << "xyz" << 2;
    QTest::newRow("not inside names") << true << "Montalcino" << 2;
  }
  void navigateMovesToTheFirstMatch() {
    QFETCH(bool, ignoreCase);
    QFETCH(QString, typed);
    QFETCH(int, current);
    ErrorLog errors;
    WineTable wines;
    wines.table.setRecNo(2);
    auto box = FindBox(wines, vfsNavigate, vfmAnyPos, ignoreCase);
    QCOMPARE(box->FindMode(), vfmFirstPos);

    Type(*box, typed);

    QCOMPARE(wines.Id(), current);
    QCOMPARE(wines.table.Filtered(), false);
    QVERIFY(!wines.table.OnFilterRecord);
    QCOMPARE(wines.table.RecordCount(), 8);
    QCOMPARE(errors.messages, QStringList());
  }

  // Emptying the text, or destroying the box, gives the table back its own
  // handler and Filtered flag. A handler of the table's own keeps deciding
  // while the box filters only when the table was filtered then.
  void theTablesOwnFilterComesBack_data() {
    QTest::addColumn<bool>("handler");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("destroy");
    QTest::addColumn<std::vector<int>>("whileFinding");
    QTest::addColumn<std::vector<int>>("after");
    using Ids = std::vector<int>;
    const Ids all{1, 2, 3, 4, 5, 6, 7, 8};
    for (const bool destroy : {false, true}) {
      const char* how = destroy ? "destroyed" : "emptied";
      QTest::addRow("none, %s", how) << false << false << destroy << Ids{3, 8} << all;
      QTest::addRow("handler filtering, %s", how)
          << true << true << destroy << Ids{8} << Ids{2, 4, 6, 8};
      QTest::addRow("handler not filtering, %s", how)
          << true << false << destroy << Ids{3, 8} << all;
    }
  }
  void theTablesOwnFilterComesBack() {
    QFETCH(bool, handler);
    QFETCH(bool, filtered);
    QFETCH(bool, destroy);
    QFETCH(std::vector<int>, whileFinding);
    QFETCH(std::vector<int>, after);
    ErrorLog errors;
    WineTable wines;
    if (handler) wines.table.OnFilterRecord = EvenOnly;
    wines.table.setFiltered(filtered);
    auto box = FindBox(wines, vfsFilter, vfmAnyPos, true);

    Type(*box, "rosso");
    QCOMPARE(wines.Ids(), whileFinding);

    wines.table.Last();
    if (destroy)
      box.reset();
    else
      Clear(*box);

    QCOMPARE(wines.Ids(), after);
    QCOMPARE(wines.Id(), after.front());
    QCOMPARE(wines.table.Filtered(), filtered);
    QCOMPARE(bool(wines.table.OnFilterRecord), handler);
    if (handler) QVERIFY(wines.table.OnFilterRecord.target<decltype(&EvenOnly)>() != nullptr);
    QCOMPARE(errors.messages, QStringList());
  }

  // Typing and emptying the text before the search runs leaves a handler the
  // table has alone; so does a box that never filtered when it goes.
  void aBoxThatNeverFilteredLeavesTheTableAlone() {
    ErrorLog errors;
    WineTable wines;
    wines.table.OnFilterRecord = EvenOnly;
    wines.table.setFiltered(true);
    auto box = FindBox(wines, vfsFilter, vfmAnyPos, true);

    QTest::keyClick(box.get(), Qt::Key_R);
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    Searched(*box);
    QCOMPARE(wines.Ids(), std::vector<int>({2, 4, 6, 8}));
    box.reset();

    QCOMPARE(wines.table.Filtered(), true);
    QCOMPARE(wines.Ids(), std::vector<int>({2, 4, 6, 8}));
  }

  void aClosedTableIsNotSearched() {
    ErrorLog errors;
    WineTable wines;
    wines.table.Close();
    auto box = FindBox(wines, vfsFilter, vfmAnyPos, true);

    Type(*box, "rosso");
    QVERIFY(!wines.table.OnFilterRecord);
    QCOMPARE(wines.table.Filtered(), false);

    // Closed while filtering, then gone: the table reopens without a handler
    // that would call the box.
    wines.table.Open();
    Clear(*box);
    Type(*box, "rosso");
    QCOMPARE(wines.Ids(), std::vector<int>({3, 8}));
    wines.table.Close();
    box.reset();
    wines.table.Open();
    QCOMPARE(wines.table.RecordCount(), 8);
    QCOMPARE(errors.messages, QStringList());
  }

  void anUnknownFieldIsReportedWithTheBoxName() {
    ErrorLog errors;
    WineTable wines;
    auto box = FindBox(wines, vfsFilter, vfmAnyPos, true);
    box->setObjectName("FindEdit2");

    const auto errorOf = [](const std::function<void()>& action) {
      try {
        action();
      } catch (const std::exception& e) {
        return QString(e.what());
      }
      return QString("no error");
    };
    QCOMPARE(errorOf([&] { box->setDataField("COLORE"); }),
             QString("FindEdit2: Field 'COLORE' not found"));
    wines.table.Close();
    box->setDataField("ANNATA");
    QCOMPARE(errorOf([&] { wines.table.Open(); }), QString("FindEdit2: Field 'ANNATA' not found"));
    // An empty name changes nothing.
    box->setDataField("");
    QCOMPARE(box->DataField(), QString("ANNATA"));
  }

  void findModeFollowsTheStyle() {
    TRuduvFindEdit box;
    QCOMPARE(box.FindStyle(), vfsNavigate);
    QCOMPARE(box.IgnoreCase(), true);
    QCOMPARE(box.IgnoreAccents(), false);
    box.setFindMode(vfmAnyPos);
    QCOMPARE(box.FindMode(), vfmFirstPos);
    box.setFindStyle(vfsFilter);
    box.setFindMode(vfmAnyPos);
    QCOMPARE(box.FindMode(), vfmAnyPos);
    box.setFindStyle(vfsNavigate);
    QCOMPARE(box.FindMode(), vfmFirstPos);
  }
};

}  // namespace talvesco::testing

QTEST_MAIN(talvesco::testing::FindEditTest)
#include "find_edit_test.moc"
