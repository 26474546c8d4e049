// TCellarWindow ("Cantina"): the cellar of the catalogue window's current
// card, beside that window. Above, the card's lots (DBGrid2: a title click
// sorts, changed and new rows coloured as the catalogue's grid colours
// them); the current lot's fields and where it stands in its drinking window
// this year; below, the wine's tastings, newest first. It follows the card
// as the catalogue's window moves, and its changes are the catalogue's:
// saved, counted and given up with it. Esc closes it.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPushButton;

namespace ruduv {
class TDataSource;
}

namespace talvesco {

class TCellar;
class TDataSetLink;
class TDBEdit;
class TDBMemo;
class TDBNavigator;
class TLabelBox;
class TSortDBGrid;

class TCellarWindow : public QDialog {
 public:
  // `cards` is the catalogue's data source, whose current card gives the
  // title.
  TCellarWindow(TCellar& cellar, ruduv::TDataSource& cards, QWidget* parent);
  ~TCellarWindow() override;

  // --- Controls ----------------------------------------------------------------
  QLabel* LotsLabel = nullptr;
  // "Stappa una bottiglia" of the current lot: the button, and its command
  // (Ctrl+B, also in the lots' grid menu).
  QPushButton* OpenBottleButton = nullptr;
  QAction* OpenBottle = nullptr;
  // "Annulla stappatura" (Ctrl+Z, also in the lots' grid menu): the latest
  // bottle of this wine opened since the save goes back, its tasting goes.
  QAction* TakeBackOpening = nullptr;
  TSortDBGrid* DBGrid2 = nullptr;
  TDBNavigator* DBNavigator2 = nullptr;
  std::vector<QLabel*> LotLabels;
  std::vector<TDBEdit*> LotEdits;
  QLabel* LotNotesLabel = nullptr;
  TDBMemo* LotMemo = nullptr;
  // The lot's label picture (ETICHETTA).
  TLabelBox* LabelBox = nullptr;
  // The current lot's drinking window this year: "pronto"...
  QLabel* DrinkingLabel = nullptr;
  QLabel* TastingsLabel = nullptr;
  TSortDBGrid* DBGrid3 = nullptr;
  TDBNavigator* DBNavigator3 = nullptr;
  QLabel* TastingNotesLabel = nullptr;
  TDBMemo* TastingMemo = nullptr;

 private:
  void BuildLayout();
  void BuildCommands();
  void SetTabOrder();
  // A bottle of the current lot opened, its tasting's vote to be given; a lot
  // with none left beeps and says so.
  void OpenBottleClick();
  void TakeBackOpeningClick();
  // The commands follow the current lot and whether its table can change.
  void UpdateCommands();
  // The title names the current card's wine; the drinking label the current
  // lot's state.
  void CardChanged();
  void LotChanged();

  TCellar& cellar_;
  ruduv::TDataSource& cards_;
  std::unique_ptr<TDataSetLink> cardLink_;
  std::unique_ptr<TDataSetLink> lotLink_;
  std::unique_ptr<TDataSetLink> tastingLink_;
};

}  // namespace talvesco
