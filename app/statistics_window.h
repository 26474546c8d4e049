// TStatisticsWindow ("Statistiche"): the cards that the catalogue's grid
// shows, counted by region and by grape, and the cellar's lots and tastings of
// those cards' wines, counted by vintage, drinking window, value by region and
// year, each drawn as a chart on a tab of its own, with how many of the
// catalogue's cards they are ("12 di 73 schede"). It counts again when the
// cards, the find box's filter or the cellar change, while it is shown. Esc
// closes it.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "dataset/ruduv_table.h"
#include "shown_cards_tally.h"
#include "statistics_charts.h"

class QLabel;
class QListWidget;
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

  // What the charts show.
  const TShownCards& Counts() const { return counts_; }

  // Lets go of the cellar's records, which are about to close.
  void CellarClosing();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Counts at once when shown, else when it next shows; a burst of changes
  // counts once.
  void CountsChanged();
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
  void DrawRegions();
  void DrawGrapes();
  void DrawCellar();

  ruduv::VEziviRavazez& cards_;
  TCellar& cellar_;
  std::function<bool()> openCellar_;
  std::unique_ptr<TDataSetLink> link_;
  std::array<std::unique_ptr<TDataSetLink>, 3> cellarLinks_;
  // Clones of the cellar's two tables without range or filter.
  ruduv::TRuduvTable allLots_{"StatisticsLots"};
  ruduv::TRuduvTable allTastings_{"StatisticsTastings"};
  std::optional<TCellarRecords> cellarRecords_;
  TShownCards counts_;
  int64_t cellarChanges_ = 0;  // as last counted
  bool stale_ = true;
  bool recountPending_ = false;
};

}  // namespace talvesco
