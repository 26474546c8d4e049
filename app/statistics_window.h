// TStatisticsWindow ("Statistiche"): the cards that the catalogue's grid
// shows, counted by region and by grape, and the cellar's lots and tastings of
// those cards' wines, counted by vintage, drinking window, value by region and
// year, each drawn as a chart on a tab of its own, with how many of the
// catalogue's cards they are ("12 di 73 schede"). It counts again when the
// cards, the find box's filter or the cellar change, while it is shown, in
// steps between which it answers (a million cards and their cellar take
// about a second). Esc closes it.
//
// Choosing a bar (a click, or Enter in the list beside the chart) narrows the
// catalogue's grid to the cards it stands for, within what the grid showed:
// the cards of a region or a grape, those with lots of a vintage or a drinking
// state, with lots in a region, tasted in a year. "Mostra tutte" (or emptying
// the find box) shows every card again.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "card_narrowing.h"
#include "data/dataset.h"
#include "dataset/ruduv_table.h"
#include "shown_cards_tally.h"
#include "statistics_charts.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ruduv {
class TDataSource;
class VEziviRavazez;
}  // namespace ruduv

namespace talvesco {

class TCellar;
class TDataSetLink;

class TStatisticsWindow : public QDialog {
  Q_OBJECT
 public:
  enum TChart { scRegions, scGrapes, scVintages, scDrinking, scValue, scTastings };
  static constexpr int kCharts = scTastings + 1;

  // `cards` is the catalogue's table and `source` the data source its grid
  // shows it through; `cellar` its cellar, which `openCellar` opens when the
  // folder has one (false when it has none).
  TStatisticsWindow(ruduv::VEziviRavazez& cards, ruduv::TDataSource& source, TCellar& cellar,
                    std::function<bool()> openCellar, QWidget* parent);
  ~TStatisticsWindow() override;

  // The top grapes shown, the rest being "Altri".
  static constexpr size_t kTopGrapes = 15;
  // A count is read in steps of so many records (some tens of milliseconds
  // each), between which the window answers.
  static constexpr int kRecordsPerStep = 200'000;

  QLabel* ShownLabel = nullptr;  // "12 di 73 schede"
  QTabWidget* Tabs = nullptr;    // one tab per chart, in TChart's order
  std::array<TChartView*, kCharts> Charts{};
  // Beside each chart, its bars with their values.
  std::array<QListWidget*, kCharts> Lists{};
  // The PROVINCIA texts counted under "Altro", to be mended.
  QLabel* OtherLabel = nullptr;
  // Above each of the cellar's charts: whose lots they count, or that there
  // is no cellar.
  std::array<QLabel*, kCharts> CellarNotes{};

  // The chart of the current tab saved as a picture, or printed.
  QPushButton* SavePictureButton = nullptr;
  QPushButton* PrintButton = nullptr;
  // What the grid is narrowed to, and the button that shows every card again.
  QLabel* NarrowLabel = nullptr;
  QPushButton* ShowAllButton = nullptr;

  // Sets the catalogue's filter beneath the find box's: the test of the
  // cards kept, or none for every card.
  std::function<void(ruduv::TDataSet::TFilterRecordEvent)> OnNarrow;

  // What the charts show.
  const TShownCards& Counts() const { return counts_; }

  // Narrows the grid to the cards that the bar `bar` (in the order of the
  // list beside the chart) of `chart` stands for.
  void Narrow(TChart chart, size_t bar);
  // The grid shows every card again, as far as the find box lets it.
  void ShowAll();

  // Lets go of the cellar's records, which are about to close.
  void CellarClosing();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Counts at once when shown, else when it next shows; a burst of changes
  // counts once.
  void CountsChanged();
  // Counts a step more of the count numbered `number`, and draws the charts
  // once it is whole.
  void CountOn(unsigned number);
  // The unsaved changes of the cellar's tables, which any change of their
  // records but an edit posted changes.
  int64_t CellarChanges() const;
  void Recount();
  // The cellar's lots and tastings, all of them, made ready for a count;
  // nothing when the folder has no cellar.
  const TCellarRecords* CellarRecords();
  // Draws `chart` as bars and lists them beside it.
  void ShowChart(TChart chart, const QString& title, const QString& unit,
                 const std::vector<TBar>& bars, TBarDirection direction);
  // Narrows the grid when a bar of the chart is clicked.
  void HearClicks(TChart chart, TBarDirection direction);
  void DrawRegions();
  void DrawGrapes();
  void DrawCellar();
  // What a chosen bar keeps.
  std::vector<TCardNarrowing> NarrowingOf(TChart chart, size_t bar);
  void ShowNarrowing();
  // "Salva immagine..." and "Stampa..." of the current tab's chart, which
  // the cellar's tabs lack without a cellar.
  void SavePictureClick();
  void PrintClick();
  void ChartShownChanged();

  ruduv::VEziviRavazez& cards_;
  TCellar& cellar_;
  std::function<bool()> openCellar_;
  std::unique_ptr<TDataSetLink> link_;
  std::array<std::unique_ptr<TDataSetLink>, 3> cellarLinks_;
  // Clones of the cellar's two tables without range or filter.
  ruduv::TRuduvTable allLots_{"StatisticsLots"};
  ruduv::TRuduvTable allTastings_{"StatisticsTastings"};
  std::optional<TCellarRecords> cellarRecords_;
  std::unique_ptr<TShownCardsCount> count_;
  unsigned countNumber_ = 0;
  TShownCards counts_;
  // Per chart, what each bar stands for: a region, a vintage, a state, a year.
  std::array<std::vector<int>, kCharts> barKeys_;
  std::vector<TCardNarrowing> narrowings_;
  int64_t cellarChanges_ = 0;  // as last counted
  bool stale_ = true;
  bool recountPending_ = false;
};

}  // namespace talvesco
