// TCardMenu: the catalogue's commands beyond the window's buttons. They are
// the grid's context menu (a right click, or the menu key on the grid) and
// each has a shortcut that works anywhere in the window; a shortcut that an
// edit box takes for itself (Ctrl+Z undoes typing there) stays the box's.
#pragma once

#include <QObject>

class QAbstractItemView;
class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace talvesco {

class TCardMenu : public QObject {
  Q_OBJECT
 public:
  // Adds the commands to `window` and opens the menu on `grid`.
  TCardMenu(QWidget& window, QAbstractItemView& grid);

  QAction* OpenCatalogue;   // "Apri catalogo...", Ctrl+O
  QMenu* RecentCatalogues;  // "Cataloghi recenti", filled as it opens
  QAction* UndoCard;        // "Annulla modifiche della scheda", Ctrl+Z
  QAction* ShowDeleted;     // "Mostra schede cancellate", Ctrl+Shift+Z
  QAction* DiscardAll;      // "Annulla tutte le modifiche", Ctrl+Alt+Z, off with none
  QAction* IgnoreAccents;   // "Ignora gli accenti nella ricerca", Ctrl+Shift+A, checkable
  QAction* Print;           // "Stampa...", Ctrl+P
  QAction* PrintCard;       // "Stampa scheda", Ctrl+Shift+P
  QAction* ExportPdf;       // "Esporta PDF...", Ctrl+Shift+E
  QAction* ExportCsv;       // "Esporta CSV...", Ctrl+E
  QAction* ImportCsv;       // "Importa CSV...", Ctrl+I
  QAction* Cellar;          // "Cantina...", Ctrl+K: the card's bottles and tastings
  QAction* WholeCellar;     // "Tutta la cantina...", Ctrl+Shift+K: every lot
  QAction* Statistics;      // "Statistiche...", Ctrl+G: the shown cards in charts
  QMenu* Menu;

 private:
  // Opens the menu at `position` of the grid's viewport.
  void Popup(const QPoint& position);

  QAbstractItemView& grid_;
};

}  // namespace talvesco
