// The commands' menu: a right click and the menu key open it on the grid, and
// each command's shortcut reaches it from anywhere in the window except where
// an edit box keeps the keys for itself.
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "card_menu.h"

using talvesco::TCardMenu;

// Builds a bare window holding a grid and an edit box, gives both to a TCardMenu, and checks the
// menu's command list, where the menu opens, and which shortcuts fire from which focused widget.
class CardMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void holdsEveryCommandInOrder();
  void opensOnTheGrid_data();
  void opensOnTheGrid();
  void shortcutsReachTheCommands_data();
  void shortcutsReachTheCommands();

 private:
  QWidget* window_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* edit_ = nullptr;
  TCardMenu* menu_ = nullptr;
  // Five rows by three columns, so the cell (2, 1) that opensOnTheGrid selects exists; as a member
  // it outlives the grid deleted in cleanup.
  QStandardItemModel model_{5, 3};
};

void CardMenuTest::init() {
  window_ = new QWidget;
  auto* layout = new QVBoxLayout(window_);
  grid_ = new QTableView;
  grid_->setModel(&model_);
  edit_ = new QLineEdit;
  layout->addWidget(grid_);
  layout->addWidget(edit_);
  // The commands are later looked up by object name through window_->findChild, so the test
  // expects the menu's actions among the window's descendants.
  menu_ = new TCardMenu(*window_, *grid_);
  window_->resize(400, 300);
  window_->show();
  // Key events and shortcuts go to the active window, so each test waits for it before sending
  // any.
  QVERIFY(QTest::qWaitForWindowActive(window_));
}

void CardMenuTest::cleanup() {
  // Deleting the window deletes its child widgets; init builds a fresh one for each data row, so
  // focus and enabled actions from one row do not carry into the next.
  delete window_;
}

void CardMenuTest::holdsEveryCommandInOrder() {
  QStringList texts;
  // Separators are skipped, so only commands and shortcuts are compared; an action without a
  // shortcut, like the recent catalogues, leaves a trailing space.
  for (QAction* action : menu_->Menu->actions())
    if (!action->isSeparator()) texts << action->text() + " " + action->shortcut().toString();
  QCOMPARE(texts,
           (QStringList{
               "Apri catalogo... Ctrl+O", "Cataloghi recenti ",
               "Annulla modifiche della scheda Ctrl+Z", "Mostra schede cancellate Ctrl+Shift+Z",
               "Annulla tutte le modifiche Ctrl+Alt+Z", "Cantina... Ctrl+K",
               "Tutta la cantina... Ctrl+Shift+K", "Statistiche... Ctrl+G",
               "Ignora gli accenti nella ricerca Ctrl+Shift+A", "Stampa... Ctrl+P",
               "Stampa scheda Ctrl+Shift+P", "Esporta PDF... Ctrl+Shift+E",
               "Esporta CSV... Ctrl+E", "Importa CSV... Ctrl+I"}));
}

void CardMenuTest::opensOnTheGrid_data() {
  QTest::addColumn<int>("reason");
  // The reason is kept as an int for QFETCH and cast back to QContextMenuEvent::Reason in the
  // test.
  QTest::newRow("right click") << int(QContextMenuEvent::Mouse);
  QTest::newRow("menu key") << int(QContextMenuEvent::Keyboard);
}

void CardMenuTest::opensOnTheGrid() {
  QFETCH(int, reason);
  grid_->setFocus();
  grid_->setCurrentIndex(model_.index(2, 1));
  const QPoint at = grid_->visualRect(grid_->currentIndex()).center();
  // The event carries the cell's centre both in viewport and in global coordinates, the global one
  // mapped the same way as in the check below.
  QContextMenuEvent event(QContextMenuEvent::Reason(reason), at,
                          grid_->viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid_->viewport(), &event);
  QTRY_VERIFY(menu_->Menu->isVisible());
  // It opens where it was asked for, on the grid's current cell.
  QVERIFY(menu_->Menu->geometry().contains(grid_->viewport()->mapToGlobal(at) + QPoint(2, 2)));
  // Escape closes the menu, and the test waits for it to hide so that nothing stays open into
  // cleanup.
  QTest::keyClick(menu_->Menu, Qt::Key_Escape);
  QTRY_VERIFY(!menu_->Menu->isVisible());
}

void CardMenuTest::shortcutsReachTheCommands_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("fromTheEditBox");
  QTest::addColumn<bool>("triggered");
  QTest::newRow("open") << "Ctrl+O"
                        << "OpenCatalogue" << true << true;
  QTest::newRow("take back on the grid") << "Ctrl+Z"
                                         << "UndoCard" << false << true;
  // Ctrl+Z appears twice: it fires the command from the grid but not from the line edit, which
  // keeps it for its own undo.
  QTest::newRow("undo typing in an edit box") << "Ctrl+Z"
                                              << "UndoCard" << true << false;
  QTest::newRow("deleted cards") << "Ctrl+Shift+Z"
                                 << "ShowDeleted" << false << true;
  QTest::newRow("every change") << "Ctrl+Alt+Z"
                                << "DiscardAll" << true << true;
  QTest::newRow("accents") << "Ctrl+Shift+A"
                           << "IgnoreAccents" << true << true;
  QTest::newRow("statistics") << "Ctrl+G"
                              << "Statistics" << false << true;
  QTest::newRow("print") << "Ctrl+P"
                         << "Print" << true << true;
  QTest::newRow("print the card") << "Ctrl+Shift+P"
                                  << "PrintCard" << false << true;
  QTest::newRow("PDF") << "Ctrl+Shift+E"
                       << "ExportPdf" << false << true;
  QTest::newRow("CSV out") << "Ctrl+E"
                           << "ExportCsv" << true << true;
  QTest::newRow("CSV in") << "Ctrl+I"
                          << "ImportCsv" << false << true;
}

void CardMenuTest::shortcutsReachTheCommands() {
  QFETCH(QString, keys);
  QFETCH(QString, action);
  QFETCH(bool, fromTheEditBox);
  QFETCH(bool, triggered);
  QWidget* focus = fromTheEditBox ? static_cast<QWidget*>(edit_) : grid_;
  focus->setFocus();
  // Focus can land only after the event loop runs, so the keys are sent once it has.
  QTRY_VERIFY(focus->hasFocus());
  auto* command = window_->findChild<QAction*>(action);
  command->setEnabled(true);  // as the window enables it when it has something to act on
  QSignalSpy spy(command, &QAction::triggered);
  const QKeySequence sequence(keys);
  // The sequence goes to the focused widget, so the shortcut is resolved from there, as a user's
  // keys would be.
  QTest::keySequence(focus, sequence);
  // Exactly one trigger is expected where the shortcut applies, so a command fired twice fails the
  // row as well as one that never fired.
  QCOMPARE(spy.count(), triggered ? 1 : 0);
}

QTEST_MAIN(CardMenuTest)
#include "card_menu_test.moc"
