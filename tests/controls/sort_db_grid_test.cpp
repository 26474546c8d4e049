// TSortDBGrid driven as a user drives it: title buttons pressed, dragged and
// released with the mouse, cells painted through OnGetCellParams, the current
// record moved with the keyboard and the mouse, cells edited in place, and the
// model following the dataset without resetting but when it must.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "base/errors.h"
#include "data/data_source.h"
#include "error_handler.h"
#include "grid_model.h"
#include "sort_db_grid.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"
#include "text_convert.h"
#include "title_button_header.h"
#include "user_input.h"

using namespace ruduv;
using namespace ruduv::testing;
using talvesco::TGridColumn;
using talvesco::TSortDBGrid;

namespace {

// Background that the cellParamsColourRowsByTheirRecords callback gives to modified records;
// CellColour compares the painted pixel against it exactly.
const QColor kModified(255, 255, 224);
// Background for inserted records, used the same way.
const QColor kInserted(224, 255, 224);

// Builds the twelve-row stream every test starts from. VINO values pass through ToCp1252, so a
// name such as Cirò is stored in the byte form the tests compare against. FLAG is "*" where i % 3
// == 0, which is rows 0, 3, 6 and 9 of the arrays. With the index on VINO, record 1 is Amarone, 4
// is Cirò and 5 is Dolcetto.
std::vector<uint8_t> Wines() {
  const std::vector<TFieldDef> fields = {{"VINO", TDataType::String, 50},
                                         {"VITIGNO", TDataType::String, 100},
                                         {"FLAG", TDataType::String, 3}};
  std::vector<std::vector<Variant>> rows;
  const char* names[] = {"Barolo", "Chianti", "Etna Rosso", "Soave", "Taurasi", "Amarone", "Lagrein",
                         "Gavi", "Fiano", "Greco", "Cirò", "Dolcetto"};
  const char* grapes[] = {"Nebbiolo", "Sangiovese", "Nerello", "Garganega", "Aglianico", "Corvina",
                          "Lagrein", "Cortese", "Fiano", "Greco", "Gaglioppo", "Dolcetto"};
  for (int i = 0; i < 12; ++i)
    rows.push_back({Variant(talvesco::ToCp1252(QString::fromUtf8(names[i]))), Variant(grapes[i]),
                    Variant(i % 3 == 0 ? "*" : "")});
  return TableStream(fields, rows);
}

}  // namespace

// QtTest runs init before each private slot and cleanup after it. Every slot therefore starts from
// a fresh table, data source and focused grid.
class SortDBGridTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void titleButtons_data();
  void titleButtons();
  void titleBorderResizes();
  void cellParamsColourRowsByTheirRecords();
  void keysMoveTheCurrentRecord_data();
  void keysMoveTheCurrentRecord();
  void aClickMovesTheCurrentRecord();
  void editingInPlace();
  void insertingARow();
  void refusesCharactersWithoutWindows1252Form();
  void altKeysAreNotTyped();
  void deletingFromAnEmptyGridBeeps();
  void modelResetsOnlyWhenTheRecordsAreReplaced();
  void aClosedTableShowsTitlesAndNoRows();
  void aComputedColumnReadsEachRowsRecord();
  void paintErrorsAreShownOnceAfterThePaint();

 private:
  QPoint TitleCentre(int column) const;
  // Types into the current cell: the first key opens its editor.
  void TypeIntoGrid(const QString& text);
  // Enter in a cell editor: the view writes the cell once the key is handled.
  static void EndCellEdit(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  QPoint CellCentre(int row, int column) const;
  QColor CellColour(int row, int column);
  int RecNo() const { return table_->RecNo(); }
  std::string Vino() const { return table_->FieldByName("VINO").AsString(); }

  // Kept for the whole test and released last in cleanup, after the error check.
  std::unique_ptr<ScopedLocale> locale_;
  std::unique_ptr<TestTable> table_;
  std::unique_ptr<TDataSource> source_;
  std::unique_ptr<TSortDBGrid> grid_;
  // Messages gathered by the error handler set in init. cleanup fails the test if any are left.
  std::vector<QString> errors_;
  // Column argument of each OnTitleBtnClick, in order.
  std::vector<int> clicks_;
  // Field name given with each click, or "(none)" when the grid passes a null field.
  std::vector<std::string> clickedFields_;
};

void SortDBGridTest::init() {
  // Set before anything else is built, so the table and grid are created under it.
  locale_ = std::make_unique<ScopedLocale>("it_IT");
  errors_.clear();
  clicks_.clear();
  clickedFields_.clear();
  // Any error reported through the global handler is collected rather than shown. This is how a
  // test sees errors that the grid reports without throwing.
  talvesco::SetErrorHandler([this](const std::exception& e) { errors_.push_back(talvesco::ErrorText(e)); });
  table_ = std::make_unique<TestTable>("Table1", Wines());
  // Orders the rows by VINO, so RecNo n is row n - 1 in the alphabetical list.
  table_->setIndexFieldNames("VINO");
  source_ = std::make_unique<TDataSource>();
  source_->setDataSet(table_.get());
  grid_ = std::make_unique<TSortDBGrid>();
  grid_->setObjectName("DBGrid1");
  // FLAG gets no width or title of its own, only centred alignment.
  grid_->setColumns({{"VINO", 120}, {"VITIGNO", 120}, {"FLAG", {}, {}, {}, Qt::AlignHCenter}});
  grid_->setDataSource(source_.get());
  grid_->setTitleButtons(true);
  // Records clicks without acting on them. titleButtons checks that a click neither moves the
  // record nor changes the order.
  grid_->OnTitleBtnClick = [this](TSortDBGrid&, int column, TField* field) {
    clicks_.push_back(column);
    clickedFields_.push_back(field != nullptr ? field->FieldName() : "(none)");
  };
  grid_->resize(400, 220);
  // Opened after the grid is wired to the source, so the grid fills from an already linked
  // dataset.
  table_->Open();
  grid_->show();
  grid_->activateWindow();
  // Key clicks and focus checks depend on the window being active. A failed wait aborts init, and
  // the slot then does not run.
  QVERIFY(QTest::qWaitForWindowActive(grid_.get()));
  grid_->setFocus();
}

void SortDBGridTest::cleanup() {
  // Torn down in dependency order: the grid points at the source, and the source points at the
  // table.
  grid_.reset();
  source_.reset();
  table_.reset();
  // The handler captures this. It is cleared before the members it fills are checked and released.
  talvesco::SetErrorHandler({});
  // Reports the first collected message as the failure text.
  QVERIFY2(errors_.empty(), qPrintable(errors_.empty() ? QString() : errors_.front()));
  locale_.reset();
}

QPoint SortDBGridTest::TitleCentre(int column) const {
  const QHeaderView& header = grid_->TitleHeader();
  // Uses viewport positions, so the point stays correct after a sideways scroll. The y value is
  // the middle of the title row.
  return {header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2};
}

void SortDBGridTest::TypeIntoGrid(const QString& text) {
  // The first character goes to the grid, which opens the editor. The rest goes to whatever has
  // focus after that, normally the new editor.
  talvesco::testing::TypeText(grid_.get(), text.left(1));
  talvesco::testing::TypeText(QApplication::focusWidget(), text.mid(1));
}

QPoint SortDBGridTest::CellCentre(int row, int column) const {
  // The centre of the cell in grid viewport coordinates, the space that viewport mouse events use.
  return grid_->visualRect(grid_->model()->index(row, column)).center();
}

QColor SortDBGridTest::CellColour(int row, int column) {
  // The right end of the cell, clear of its text.
  const QRect rect = grid_->visualRect(grid_->model()->index(row, column));
  // Grabs the painted viewport, so the test sees what OnGetCellParams actually produced.
  const QImage image = grid_->viewport()->grab().toImage();
  // Samples 3 pixels in from the cell's right edge, clear of left-aligned text. The point is
  // scaled because the grabbed image is in device pixels.
  return image.pixelColor(QPoint(rect.right() - 3, rect.center().y()) * image.devicePixelRatio());
}

// Steps: "p<col>" press on a title, "m<col>" move over a title, "md" move over
// the cells, "r<col>" / "rd" release there, "d<col>" double click, "px" press
// right of the last title, "s" scroll sideways, "off" title buttons off.
void SortDBGridTest::titleButtons_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QList<int>>("clicks");
  // One entry per "m" or "md" step: whether the pressed title is drawn down after that move.
  QTest::addColumn<QList<bool>>("shownPressed");  // after each move

  QTest::newRow("click") << QStringList{"p1", "r1"} << QList<int>{1} << QList<bool>{};
  QTest::newRow("first column is 0") << QStringList{"p0", "r0"} << QList<int>{0} << QList<bool>{};
  // Leaving the pressed title raises it, coming back lowers it again, and a release there clicks.
  QTest::newRow("off and back") << QStringList{"p1", "m2", "m1", "r1"} << QList<int>{1}
                                << QList<bool>{false, true};
  QTest::newRow("released elsewhere") << QStringList{"p1", "m2", "r2"} << QList<int>{}
                                      << QList<bool>{false};
  QTest::newRow("released over the cells") << QStringList{"p0", "md", "rd"} << QList<int>{}
                                           << QList<bool>{false};
  // A double click yields a single click. The second press does not count again.
  QTest::newRow("double click") << QStringList{"d2"} << QList<int>{2} << QList<bool>{};
  QTest::newRow("right of the last title") << QStringList{"px", "r0"} << QList<int>{}
                                           << QList<bool>{};
  QTest::newRow("scrolled while pressed") << QStringList{"p0", "s", "r0"} << QList<int>{}
                                          << QList<bool>{};
  QTest::newRow("buttons off") << QStringList{"off", "p1", "r1"} << QList<int>{} << QList<bool>{};
}

void SortDBGridTest::titleButtons() {
  QFETCH(QStringList, steps);
  QFETCH(QList<int>, clicks);
  QFETCH(QList<bool>, shownPressed);
  // Set a known record so the end of the test can check that the titles did not move it.
  table_->setRecNo(4);
  talvesco::TTitleButtonHeader& header = grid_->TitleHeader();
  QWidget* titles = header.viewport();
  QWidget* cells = grid_->viewport();
  // Maps a cell centre into title viewport coordinates. Moves and releases are sent to the title
  // viewport, the widget that received the press, at a point below it.
  const QPoint overCells = titles->mapFromGlobal(cells->mapToGlobal(CellCentre(1, 0)));
  QList<bool> shown;
  for (const QString& step : steps) {
    // The digits after the first letter give the column. Steps such as "md", "px", "s" and "off"
    // get -1.
    const int column = step.size() > 1 && step[1].isDigit() ? step.mid(1).toInt() : -1;
    if (step == "off") {
      grid_->setTitleButtons(false);
    } else if (step == "px") {
      // Pressing past the last section must not start a button press.
      QTest::mousePress(titles, Qt::LeftButton, {}, QPoint(titles->width() - 2, titles->height() / 2));
      QVERIFY(!header.Tracking());
    } else if (step == "s") {
      // At width 150 the columns overflow, so the horizontal scroll bar gets a maximum. The
      // pressed title then moves away from where it was pressed, and the later release at
      // TitleCentre(0) lands on different content.
      grid_->resize(150, 220);  // narrow enough to scroll sideways
      QApplication::processEvents();
      QVERIFY(grid_->horizontalScrollBar()->maximum() > 0);
      grid_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->maximum());
    } else if (step == "md") {
      QTest::mouseMove(titles, overCells);
      shown << header.ShownPressed();
    } else if (step == "rd") {
      QTest::mouseRelease(titles, Qt::LeftButton, {}, overCells);
    } else if (step[0] == 'p') {
      QTest::mousePress(titles, Qt::LeftButton, {}, TitleCentre(column));
      // With title buttons off, a press records no section and is not shown pressed.
      QCOMPARE(header.PressedSection(), grid_->TitleButtons() ? column : -1);
      QCOMPARE(header.ShownPressed(), grid_->TitleButtons());
    } else if (step[0] == 'm') {
      QTest::mouseMove(titles, TitleCentre(column));
      shown << header.ShownPressed();
    } else if (step[0] == 'r') {
      QTest::mouseRelease(titles, Qt::LeftButton, {}, TitleCentre(column));
    } else if (step[0] == 'd') {  // as a real double click comes
      QTest::mousePress(titles, Qt::LeftButton, {}, TitleCentre(column));
      QTest::mouseRelease(titles, Qt::LeftButton, {}, TitleCentre(column));
      QTest::mouseDClick(titles, Qt::LeftButton, {}, TitleCentre(column));
      QTest::mouseRelease(titles, Qt::LeftButton, {}, TitleCentre(column));
    }
  }
  QCOMPARE(QList<int>(clicks_.begin(), clicks_.end()), clicks);
  QCOMPARE(shown, shownPressed);
  // Every scenario must end with the header no longer tracking a press.
  QVERIFY(!header.Tracking());
  const char* names[] = {"VINO", "VITIGNO", "FLAG"};
  // Each click's column maps to its field name: 0 is VINO, 1 is VITIGNO, 2 is FLAG.
  for (size_t i = 0; i < clicks_.size(); ++i)
    QCOMPARE(clickedFields_[i], std::string(names[clicks_[i]]));
  // A title neither moves the current record nor orders anything itself.
  QCOMPARE(RecNo(), 4);
  QCOMPARE(table_->IndexFieldNames(), std::string("VINO"));
}

void SortDBGridTest::titleBorderResizes() {
  talvesco::TTitleButtonHeader& header = grid_->TitleHeader();
  const int width = header.sectionSize(0);
  // The last pixel of section 0, where a press starts a resize rather than a button press.
  const QPoint border(header.sectionViewportPosition(0) + width - 1, header.height() / 2);
  QTest::mousePress(header.viewport(), Qt::LeftButton, {}, border);
  QVERIFY(!header.Tracking());
  QTest::mouseMove(header.viewport(), border + QPoint(30, 0));
  QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
  // A 30-pixel drag widens the section by exactly 30 and produces no title click.
  QCOMPARE(header.sectionSize(0), width + 30);
  QVERIFY(clicks_.empty());
}

void SortDBGridTest::cellParamsColourRowsByTheirRecords() {
  int scrolls = 0;
  // Counts record moves. Painting reads each row's record but must not fire AfterScroll.
  table_->AfterScroll = [&](TDataSet&) { ++scrolls; };
  std::vector<int> paintedRecNos;
  // The window's rule: modified and inserted records coloured, highlighted
  // cells as they are.
  grid_->OnGetCellParams = [&](TSortDBGrid&, TField* field, QFont&, QColor& background, bool highlight) {
    // During the paint of a VINO cell the table reports the record of the row being painted, not
    // the current one.
    if (field != nullptr && field->FieldName() == "VINO") paintedRecNos.push_back(table_->RecNo());
    // Highlighted cells keep the palette highlight, so the current cell shows highlight even on a
    // coloured record.
    if (highlight) return;
    if (table_->UpdateStatus() == usModified) background = kModified;
    if (table_->UpdateStatus() == usInserted) background = kInserted;
  };
  table_->setRecNo(2);
  table_->Edit();
  table_->FieldByName("FLAG").setAsString("!");
  table_->Post();
  // Appended after the sort. As record 13 it is painted in row 12.
  table_->AppendRecord({Variant("Zibibbo")});  // stands last until the next rebuild
  table_->setRecNo(5);
  // The setup above fired scrolls. Only the paint that follows is counted.
  scrolls = 0;
  paintedRecNos.clear();
  const QColor base = grid_->palette().color(QPalette::Active, QPalette::Base);
  const QColor highlight = grid_->palette().color(QPalette::Active, QPalette::Highlight);
  grid_->scrollToTop();
  // Record 2, modified above, is row 1. Its whole row is coloured, the FLAG column included.
  QCOMPARE(CellColour(1, 0), kModified);
  QCOMPARE(CellColour(1, 2), kModified);
  QCOMPARE(CellColour(0, 0), base);
  // Only the current cell is highlighted. Column 1 of the same record 5 is painted with the plain
  // base colour.
  QCOMPARE(CellColour(4, 0), highlight);  // the current cell, the grid focused
  QCOMPARE(CellColour(4, 1), base);
  grid_->scrollToBottom();
  QCOMPARE(CellColour(12, 0), kInserted);
  QVERIFY(!paintedRecNos.empty());
  // Record 13 was painted, which shows that cell painting positions the table on rows beyond the
  // current one.
  QVERIFY(std::find(paintedRecNos.begin(), paintedRecNos.end(), 13) != paintedRecNos.end());
  // After all that painting the current record is still 5 and no scroll was reported.
  QCOMPARE(RecNo(), 5);
  QCOMPARE(scrolls, 0);
}

void SortDBGridTest::keysMoveTheCurrentRecord_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("expected");
  QTest::newRow("Down") << 3 << int(Qt::Key_Down) << 0 << 4;
  QTest::newRow("Up") << 3 << int(Qt::Key_Up) << 0 << 2;
  QTest::newRow("Up on the first") << 1 << int(Qt::Key_Up) << 0 << 1;
  QTest::newRow("Down on the last") << 12 << int(Qt::Key_Down) << 0 << 12;
  // -1 and -2 stand for a page move down or up. The distance depends on the visible rows, so only
  // its direction and size above one row are checked.
  QTest::newRow("Page Down") << 1 << int(Qt::Key_PageDown) << 0 << -1;
  QTest::newRow("Page Up") << 12 << int(Qt::Key_PageUp) << 0 << -2;
  QTest::newRow("Ctrl+End") << 3 << int(Qt::Key_End) << int(Qt::ControlModifier) << 12;
  QTest::newRow("Ctrl+Home") << 9 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 1;
}

void SortDBGridTest::keysMoveTheCurrentRecord() {
  QFETCH(int, start);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, expected);
  table_->setRecNo(start);
  // The view's current row is always RecNo - 1 while rows are in index order.
  QCOMPARE(grid_->currentIndex().row(), start - 1);
  QTest::keyClick(grid_.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  // A page: further than one row, and where the view's current row went.
  if (expected == -1) QVERIFY(RecNo() > start + 1);
  if (expected == -2) QVERIFY(RecNo() < start - 1);
  if (expected > 0) QCOMPARE(RecNo(), expected);
  // After every key the view's current row and the table's record agree.
  QCOMPARE(grid_->currentIndex().row(), RecNo() - 1);
}

void SortDBGridTest::aClickMovesTheCurrentRecord() {
  // Row 6 of the viewport is record 7. The clicked column becomes the current column.
  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(6, 1));
  QCOMPARE(RecNo(), 7);
  QCOMPARE(grid_->currentIndex().column(), 1);
  table_->Last();
  // Moving the table directly also moves the view, to row 11 for record 12.
  QCOMPARE(grid_->currentIndex().row(), 11);
}

void SortDBGridTest::editingInPlace() {
  table_->setRecNo(4);  // "Cirò"
  QCOMPARE(Vino(), std::string("Cir\xf2"));
  QTest::keyClick(grid_.get(), Qt::Key_F2);
  // F2 only opens the editor. The table enters edit on the first change.
  QCOMPARE(table_->State(), dsBrowse);  // opening the editor is no edit yet
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->text(), QString::fromUtf8("Cirò"));
  // The limit comes from the VINO field size of 50 given in Wines.
  QCOMPARE(editor->maxLength(), 50);
  editor->selectAll();
  talvesco::testing::TypeText(editor, QString::fromUtf8("Cirò Rosso €"));
  QCOMPARE(table_->State(), dsEdit);
  // The typing alone put the record into edit.
  QCOMPARE(table_->PendingChanges(), 1);
  EndCellEdit(editor);
  // The text is stored as its Windows-1252 bytes, with the euro sign included.
  QCOMPARE(Vino(), std::string("Cir\xf2 Rosso \x80"));  // in the record, not yet posted
  QCOMPARE(table_->State(), dsEdit);
  // Moving to another row posts the pending edit and lands on record 5.
  QTest::keyClick(grid_.get(), Qt::Key_Down);  // leaving the row posts
  QCOMPARE(table_->State(), dsBrowse);
  QCOMPARE(RecNo(), 5);
  {
    // Positions the table on record 4 for this block, so Vino and UpdateStatus read the edited
    // record.
    TDataSet::TRowView view(*table_, 4);
    QCOMPARE(Vino(), std::string("Cir\xf2 Rosso \x80"));
    QCOMPARE(table_->UpdateStatus(), usModified);
  }
  // The model decodes the stored bytes back, so row 3 shows the typed text.
  QCOMPARE(grid_->model()->index(3, 0).data().toString(), QString::fromUtf8("Cirò Rosso €"));

  // Esc in the editor drops the typing and, with nothing else changed, the edit.
  QTest::keyClick(grid_.get(), Qt::Key_F2);
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  QTest::keyClicks(editor, "x");
  QCOMPARE(table_->State(), dsEdit);
  QTest::keyClick(editor, Qt::Key_Escape);
  QCOMPARE(table_->State(), dsBrowse);
  // The cancelled typing added no pending change.
  QCOMPARE(table_->PendingChanges(), 1);  // the posted edit, nothing more
  QCOMPARE(Vino(), std::string("Dolcetto"));

  // A written cell and Esc in the grid: the record's edit is cancelled.
  QTest::keyClicks(grid_.get(), "Z");
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  EndCellEdit(editor);
  QCOMPARE(Vino(), std::string("Z"));
  // Esc on the grid, not in an editor, cancels the record's edit, and Dolcetto comes back.
  QTest::keyClick(grid_.get(), Qt::Key_Escape);
  QCOMPARE(table_->State(), dsBrowse);
  QCOMPARE(Vino(), std::string("Dolcetto"));
}

void SortDBGridTest::insertingARow() {
  QSignalSpy inserted(grid_->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(grid_->model(), &QAbstractItemModel::rowsRemoved);
  table_->setRecNo(5);
  // Insert at record 5 opens a new record in place: one row is inserted at row 4, and Dolcetto
  // moves down to row 5.
  QTest::keyClick(grid_.get(), Qt::Key_Insert);
  QCOMPARE(table_->State(), dsInsert);
  QCOMPARE(grid_->model()->rowCount(), 13);
  QCOMPARE(inserted.count(), 1);
  QCOMPARE(inserted[0][1].toInt(), 4);  // where the new record stands
  QCOMPARE(grid_->currentIndex().row(), 4);
  QCOMPARE(grid_->model()->index(5, 0).data().toString(), QString("Dolcetto"));
  // Left untouched, it goes away.
  QTest::keyClick(grid_.get(), Qt::Key_Down);
  QCOMPARE(table_->State(), dsBrowse);
  QCOMPARE(grid_->model()->rowCount(), 12);
  QCOMPARE(removed.count(), 1);
  QCOMPARE(Vino(), std::string("Dolcetto"));  // the record shown below the new one
  QCOMPARE(table_->PendingChanges(), 0);

  // Typed into, it is posted when left, and stands last until the next order.
  QTest::keyClick(grid_.get(), Qt::Key_Insert);
  // Typing into the new row's VINO cell makes it a real record.
  TypeIntoGrid("Vermentino");
  EndCellEdit(QApplication::focusWidget());
  // Up posts the record. It now stands in row 12, and the current record becomes 4, Cirò.
  QTest::keyClick(grid_.get(), Qt::Key_Up);
  QCOMPARE(table_->State(), dsBrowse);
  QCOMPARE(grid_->model()->rowCount(), 13);
  QCOMPARE(grid_->model()->index(12, 0).data().toString(), QString("Vermentino"));
  QCOMPARE(RecNo(), 4);
  QCOMPARE(Vino(), std::string("Cir\xf2"));
}

void SortDBGridTest::refusesCharactersWithoutWindows1252Form() {
  table_->setRecNo(1);
  QTest::keyClick(grid_.get(), Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  // Places the cursor after the existing text without selecting it, so typing appends.
  editor->end(false);
  talvesco::testing::TypeText(editor, QString::fromUtf8("ā"));
  // A character with no Windows-1252 form is refused. The text stays the same, no edit starts, and
  // a tooltip names the character and its code point.
  QCOMPARE(editor->text(), QString("Amarone"));
  QCOMPARE(table_->State(), dsBrowse);
  QVERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), QString::fromUtf8("Carattere non ammesso nel catalogo: «ā» (U+0101)"));
  // A paste keeps what the table can store, and names a few of the others.
  QGuiApplication::clipboard()->setText(QString::fromUtf8(" αβ della γδ Valpolicella"));
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(editor->text(), QString("Amarone  della  Valpolicella"));
  QCOMPARE(table_->State(), dsEdit);
  QCOMPARE(QToolTip::text(), QString::fromUtf8("Caratteri non ammessi nel catalogo: «α» (U+03B1), "
                                               "«β» (U+03B2), «γ» (U+03B3) e altri"));
  EndCellEdit(editor);
  QCOMPARE(Vino(), std::string("Amarone  della  Valpolicella"));
}

void SortDBGridTest::altKeysAreNotTyped() {
  // On the grid, Alt+S opens no editor; in an editor, it types nothing.
  table_->setRecNo(2);
  // With Alt held, S reaches neither a new editor nor the cell, and focus stays on the grid.
  QTest::keyClick(grid_.get(), Qt::Key_S, Qt::AltModifier);
  QCOMPARE(QApplication::focusWidget(), grid_.get());
  QTest::keyClick(grid_.get(), Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  editor->end(false);
  // Alt+S in the editor changes neither the text nor the table state. The plain S that follows
  // does both.
  QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
  QCOMPARE(editor->text(), QString("Barolo"));
  QCOMPARE(table_->State(), dsBrowse);
  QTest::keyClick(editor, Qt::Key_S);
  QCOMPARE(editor->text(), QString("Barolos"));
  QCOMPARE(table_->State(), dsEdit);
}

void SortDBGridTest::deletingFromAnEmptyGridBeeps() {
  // Nothing to delete: no error, nothing happens (the beep is not heard here).
  while (!table_->IsEmpty()) table_->Delete();
  QCOMPARE(grid_->model()->rowCount(), 0);
  // Ctrl+Delete on an empty grid leaves the state and the pending count unchanged and reports no
  // error.
  QTest::keyClick(grid_.get(), Qt::Key_Delete, Qt::ControlModifier);
  QCOMPARE(table_->State(), dsBrowse);
  QCOMPARE(table_->PendingChanges(), 12);
  // An inserted record is the grid's to take back by Ctrl+Delete.
  QTest::keyClick(grid_.get(), Qt::Key_Insert);
  QCOMPARE(grid_->model()->rowCount(), 1);
  QTest::keyClick(grid_.get(), Qt::Key_Delete, Qt::ControlModifier);
  QCOMPARE(table_->State(), dsBrowse);
  QCOMPARE(grid_->model()->rowCount(), 0);
}

void SortDBGridTest::modelResetsOnlyWhenTheRecordsAreReplaced() {
  QSignalSpy resets(grid_->model(), &QAbstractItemModel::modelReset);
  // Moves, an edit and a post alone must not reset the model.
  table_->Next();
  table_->setRecNo(9);
  table_->Edit();
  table_->FieldByName("VITIGNO").setAsString("Nebbiolo");
  table_->Post();
  // The same columns or data source again change nothing.
  grid_->setColumns(std::vector<TGridColumn>(grid_->Columns()));
  grid_->setDataSource(source_.get());
  QCOMPARE(resets.count(), 0);
  // Record 9 is still row 8.
  QCOMPARE(grid_->currentIndex().row(), 8);
  // Reordering replaces every row, the one case here that resets. Aglianico then sorts first, and
  // the current row follows the record.
  table_->setIndexFieldNames("VITIGNO");
  QCOMPARE(resets.count(), 1);
  QCOMPARE(grid_->model()->index(0, 1).data().toString(), QString("Aglianico"));
  QCOMPARE(grid_->currentIndex().row(), RecNo() - 1);
  QSignalSpy removed(grid_->model(), &QAbstractItemModel::rowsRemoved);
  table_->setRecNo(3);
  // Deleting record 3 removes just row 2, with no further reset, leaving 11 rows.
  table_->Delete();
  QCOMPARE(removed.count(), 1);
  QCOMPARE(removed[0][1].toInt(), 2);
  QCOMPARE(resets.count(), 1);
  QCOMPARE(grid_->model()->rowCount(), 11);
}

void SortDBGridTest::aComputedColumnReadsEachRowsRecord() {
  // A column with no dataset field: it is named UVA, 90 wide and titled "Uva". Its text comes from
  // the callback.
  TGridColumn grapes{"UVA", 90, QString("Uva")};
  grapes.computed = std::make_shared<TGridColumn::TComputedText>(
      [this] { return "<" + talvesco::ToQString(table_->FieldByName("VITIGNO").AsString()) + ">"; });
  grid_->setColumns({{"VINO", 120}, grapes});
  int scrolls = 0;
  table_->AfterScroll = [&](TDataSet&) { ++scrolls; };
  const QAbstractItemModel& model = *grid_->model();
  // Reads the expected text for a given record, independently of the grid.
  const auto grapesOf = [this](int recNo) {
    TDataSet::TRowView view(*table_, recNo);
    return "<" + talvesco::ToQString(table_->FieldByName("VITIGNO").AsString()) + ">";
  };
  // Every row its own record's, the current one where it is, nothing moved.
  table_->setRecNo(3);
  scrolls = 0;
  // Rows 0, 2 and the last each show the text of their own record, row + 1, while the current
  // record stays 3.
  for (int row : {0, 2, model.rowCount() - 1})
    QCOMPARE(model.index(row, 1).data().toString(), grapesOf(row + 1));
  QCOMPARE(RecNo(), 3);
  QCOMPARE(scrolls, 0);
  QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Uva"));
  // Never edited, and its title gives no field.
  QVERIFY(!(model.flags(model.index(2, 1)) & Qt::ItemIsEditable));
  // ColumnField gives no field for the computed column. A click on its title reaches
  // OnTitleBtnClick with a null field.
  QCOMPARE(grid_->ColumnField(1), nullptr);
  QTest::mouseClick(grid_->TitleHeader().viewport(), Qt::LeftButton, {}, TitleCentre(1));
  QCOMPARE(clickedFields_, std::vector<std::string>{"(none)"});
  // An edit of the record shows in its row at once.
  table_->Edit();
  table_->FieldByName("VITIGNO").setAsString("Nuovo");
  // A change not yet posted to current record 3 shows in row 2 straight away.
  QCOMPARE(model.index(2, 1).data().toString(), QString("<Nuovo>"));
  // Cancelled, so cleanup and later steps see the record unchanged.
  table_->Cancel();
  // The same columns again change nothing; a new computation is new columns.
  QSignalSpy resets(grid_->model(), &QAbstractItemModel::modelReset);
  // Columns that share the same computed object cause no reset. A new computation object does
  // cause one.
  grid_->setColumns({{"VINO", 120}, grapes});
  QCOMPARE(resets.count(), 0);
  grapes.computed = std::make_shared<TGridColumn::TComputedText>([] { return QString("x"); });
  grid_->setColumns({{"VINO", 120}, grapes});
  QCOMPARE(resets.count(), 1);
  QCOMPARE(model.index(0, 1).data().toString(), QString("x"));
}

void SortDBGridTest::aClosedTableShowsTitlesAndNoRows() {
  // With the table closed, the grid keeps its three titles, taken from the field names, but shows
  // no rows and disables the title buttons.
  table_->Close();
  QCOMPARE(grid_->model()->rowCount(), 0);
  QCOMPARE(grid_->model()->columnCount(), 3);
  QCOMPARE(grid_->model()->headerData(0, Qt::Horizontal).toString(), QString("VINO"));
  QVERIFY(!grid_->TitleHeader().ButtonsActive());
  QTest::mouseClick(grid_->TitleHeader().viewport(), Qt::LeftButton, {}, TitleCentre(0));
  // A title click on a closed table produces no OnTitleBtnClick.
  QVERIFY(clicks_.empty());
}

void SortDBGridTest::paintErrorsAreShownOnceAfterThePaint() {
  // Every cell fails: one box, once the paint is over, and not again for the
  // same fault until the data change.
  bool painting = false;
  int shownWhilePainting = 0;
  // Counts any message delivered while the viewport is being painted. None should be.
  talvesco::SetErrorHandler([&](const std::exception& e) {
    if (painting) ++shownWhilePainting;
    errors_.push_back(talvesco::ErrorText(e));
  });
  grid_->OnGetCellParams = [](TSortDBGrid&, TField*, QFont&, QColor&, bool) {
    // Every cell's parameters fail, so every cell paint raises this error.
    throw EGeneralError("Colore non disponibile");
  };
  const auto paint = [&] {
    painting = true;
    // repaint paints synchronously. The error is then shown from processEvents, after painting has
    // finished.
    grid_->viewport()->repaint();
    painting = false;
    QCoreApplication::processEvents();
  };
  paint();
  QCOMPARE(shownWhilePainting, 0);
  // One message for the whole paint, however many cells failed.
  QCOMPARE(errors_, std::vector<QString>{"Colore non disponibile"});
  paint();
  // Painting again with the same fault adds nothing.
  QCOMPARE(errors_.size(), size_t{1});
  table_->Edit();
  table_->FieldByName("FLAG").setAsString("!");
  // A posted change to the data lets the same fault be shown once more.
  table_->Post();
  paint();
  QCOMPARE(shownWhilePainting, 0);
  QCOMPARE(errors_.size(), size_t{2});
  // A silent abort shows nothing.
  grid_->OnGetCellParams = [](TSortDBGrid&, TField*, QFont&, QColor&, bool) { throw EAbort(); };
  table_->Next();
  paint();
  QCOMPARE(errors_.size(), size_t{2});
  // Removes the throwing callback and empties errors_, so cleanup's empty check passes.
  grid_->OnGetCellParams = nullptr;
  errors_.clear();
}

QTEST_MAIN(SortDBGridTest)
#include "sort_db_grid_test.moc"
