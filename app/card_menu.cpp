/*
 * Creates the catalogue's commands as QActions owned by the window and added to it, so that their
 * shortcuts act anywhere in the window. It gathers them, with a recent-catalogues submenu, into
 * one menu that opens on the grid. The window reaches each command through the public pointers.
 * DiscardAll starts disabled and IgnoreAccents is checkable.
 */
#include "card_menu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

namespace talvesco {
namespace {

QAction* Command(QWidget& window, const char* name, const char* text, const QKeySequence& keys) {
  auto* action = new QAction(QString::fromUtf8(text), &window);
  action->setObjectName(name);
  action->setShortcut(keys);
  // The key acts while focus is anywhere in this window. A focused widget that claims the key
  // through a shortcut override, as an edit box does for Ctrl+Z, keeps it.
  action->setShortcutContext(Qt::WindowShortcut);
  // An action's shortcut fires only once the action is added to a widget. Adding it to the window,
  // not the menu, keeps it live while the menu is closed.
  window.addAction(action);
  return action;
}

}  // namespace

TCardMenu::TCardMenu(QWidget& window, QAbstractItemView& grid) : QObject(&window), grid_(grid) {
  OpenCatalogue = Command(window, "OpenCatalogue", "Apri catalogo...", QKeySequence::Open);
  UndoCard = Command(window, "UndoCard", "Annulla modifiche della scheda", QKeySequence("Ctrl+Z"));
  ShowDeleted =
      Command(window, "ShowDeleted", "Mostra schede cancellate", QKeySequence("Ctrl+Shift+Z"));
  DiscardAll =
      Command(window, "DiscardAll", "Annulla tutte le modifiche", QKeySequence("Ctrl+Alt+Z"));
  DiscardAll->setEnabled(false);
  IgnoreAccents = Command(window, "IgnoreAccents", "Ignora gli accenti nella ricerca",
                          QKeySequence("Ctrl+Shift+A"));
  IgnoreAccents->setCheckable(true);
  Print = Command(window, "Print", "Stampa...", QKeySequence("Ctrl+P"));
  PrintCard = Command(window, "PrintCard", "Stampa scheda", QKeySequence("Ctrl+Shift+P"));
  ExportPdf = Command(window, "ExportPdf", "Esporta PDF...", QKeySequence("Ctrl+Shift+E"));
  ExportCsv = Command(window, "ExportCsv", "Esporta CSV...", QKeySequence("Ctrl+E"));
  ImportCsv = Command(window, "ImportCsv", "Importa CSV...", QKeySequence("Ctrl+I"));
  Cellar = Command(window, "Cellar", "Cantina...", QKeySequence("Ctrl+K"));
  WholeCellar = Command(window, "WholeCellar", "Tutta la cantina...", QKeySequence("Ctrl+Shift+K"));
  Statistics = Command(window, "Statistics", "Statistiche...", QKeySequence("Ctrl+G"));

  Menu = new QMenu(&window);
  Menu->setObjectName("CardMenu");
  Menu->addAction(OpenCatalogue);
  RecentCatalogues = Menu->addMenu("Cataloghi recenti");
  RecentCatalogues->setObjectName("RecentCatalogues");
  Menu->addSeparator();
  Menu->addActions({UndoCard, ShowDeleted, DiscardAll});
  Menu->addSeparator();
  Menu->addActions({Cellar, WholeCellar, Statistics});
  Menu->addSeparator();
  Menu->addAction(IgnoreAccents);
  Menu->addSeparator();
  Menu->addActions({Print, PrintCard, ExportPdf});
  Menu->addSeparator();
  Menu->addActions({ExportCsv, ImportCsv});

  // The grid then emits customContextMenuRequested instead of showing a menu of its own. For a
  // scroll area the position is in viewport coordinates, which is why Popup maps through
  // viewport().
  grid.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&grid, &QWidget::customContextMenuRequested, this, &TCardMenu::Popup);
}

void TCardMenu::Popup(const QPoint& position) {
  Menu->popup(grid_.viewport()->mapToGlobal(position));
}

}  // namespace talvesco
