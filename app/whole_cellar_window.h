// TWholeCellarWindow ("Tutta la cantina"): every lot of the cellar with its
// wine, whatever the catalogue's current card. The lots' grid (DBGrid4, over
// the cellar's Table4: a title click sorts, changed and new rows coloured as
// in every grid) narrows to a column's text with a find box like the
// catalogue's, and to the lots to drink now ("pronto", "ultimo anno",
// "oltre") with a check; the foot counts the lots shown, their bottles and
// what they cost. A lot whose wine has no card in the catalogue is written
// in italics and said "senza scheda" when current; "Crea la scheda" adds a
// card of that name to the catalogue, unsaved as any new card. "Stampa
// cantina..." prints the lots shown with their totals, as the catalogue's
// "Stampa..." prints its cards; "Esporta CSV..." writes them to a file.
//
// Table4 shares its store with the cellar window's Table2 (cellar.h): a lot
// changed in either window is changed in the other, and saved once.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "card_names.h"
#include "cellar_totals.h"
#include "grid_column.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace ruduv {
class TRuduvTable;
class TDataSource;
}  // namespace ruduv

namespace talvesco {

class TCellar;
class TDataSetLink;
class TRuduvFindEdit;
class TSortDBGrid;

class TWholeCellarWindow : public QDialog {
 public:
  // `cards` is the catalogue's table and `cardSource` its data source.
  TWholeCellarWindow(TCellar& cellar, ruduv::TRuduvTable& cards, ruduv::TDataSource& cardSource,
                     QWidget* parent);
  ~TWholeCellarWindow() override;

  // Opens the lots (Table4), when the cellar was closed meanwhile.
  void Reopen();
  const TCellarTotals& Totals() const { return totals_; }

  // --- Controls ----------------------------------------------------------------
  QLabel* FindFieldLabel = nullptr;
  QComboBox* ComboBox4 = nullptr;
  QLabel* FindTextLabel = nullptr;
  TRuduvFindEdit* FindEdit4 = nullptr;
  QCheckBox* DrinkNowCheck = nullptr;
  TSortDBGrid* DBGrid4 = nullptr;
  QLabel* NoCardLabel = nullptr;
  QPushButton* CreateCardButton = nullptr;
  QLabel* TotalsLabel = nullptr;
  QPushButton* PrintButton = nullptr;
  QPushButton* ExportCsvButton = nullptr;
  QPushButton* CloseButton = nullptr;

  // Asked by ExportCsvButton: the lots shown, written as CSV.
  std::function<void()> OnExportCsv;

 private:
  void BuildLayout();
  // The lots' fields with the card's column after the wine and the drinking
  // window's after the window.
  std::vector<TGridColumn> LotColumns();
  void SetTabOrder();
  void BindHandlers();
  // A card may have been added, renamed or deleted: the names are read again
  // when next asked.
  void CardsChanged();
  // The lots shown changed: the totals, and the current lot's card.
  void LotsChanged();
  void LotChanged();
  // The current lot's wine, empty for none.
  std::string CurrentWine() const;
  // Whether a card of the catalogue has this name.
  bool HasCard(const std::string& wine);
  void CreateCardClick();
  void PrintClick();
  void DrinkNowClick();
  // The drinking-now filter, Table4's own OnFilterRecord (the find box keeps
  // it deciding first).
  void FilterLot(bool& accept);

  TCellar& cellar_;
  ruduv::TRuduvTable& cards_;
  ruduv::TDataSource& cardSource_;
  TCardNames cardNames_;
  TCellarTotals totals_;
  bool drinkNowOnly_ = false;
  // The year the drinking windows count from, taken when the check changes.
  int drinkYear_ = 0;
  // The names must be read again; the catalogue's count of changes when
  // they were last read.
  bool cardsStale_ = true;
  int cardChanges_ = 0;
  std::unique_ptr<TDataSetLink> lotsLink_;   // Table4
  std::unique_ptr<TDataSetLink> cardsLink_;  // the catalogue
};

}  // namespace talvesco
