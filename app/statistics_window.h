// TStatisticsWindow ("Statistiche"): the cards that the catalogue's grid
// shows, counted by region and by grape and drawn as bar charts, with how many
// of the catalogue's cards they are ("12 di 73 schede"). It counts again when
// the cards or the find box's filter change, while it is shown. Esc closes it.
#pragma once

#include <QDialog>
#include <memory>

#include "shown_cards_tally.h"

class QChart;
class QChartView;
class QLabel;
class QTabWidget;

namespace ruduv {
class TDataSource;
class VEziviRavazez;
}  // namespace ruduv

namespace talvesco {

class TDataSetLink;

class TStatisticsWindow : public QDialog {
  Q_OBJECT
 public:
  // `cards` is the catalogue's table and `source` the data source its grid
  // shows it through.
  TStatisticsWindow(ruduv::VEziviRavazez& cards, ruduv::TDataSource& source, QWidget* parent);
  ~TStatisticsWindow() override;

  // The top grapes shown, the rest being "Altri".
  static constexpr size_t kTopGrapes = 15;

  QLabel* ShownLabel = nullptr;  // "12 di 73 schede"
  QTabWidget* Tabs = nullptr;    // "Regioni", "Vitigni"
  QChartView* RegionsChart = nullptr;
  // The PROVINCIA texts counted under "Altro", to be mended.
  QLabel* OtherLabel = nullptr;
  QChartView* GrapesChart = nullptr;

  // What the charts show.
  const TShownCards& Counts() const { return counts_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Counts at once when shown, else when it next shows; a burst of changes
  // counts once.
  void CountsChanged();
  void Recount();
  void DrawRegions();
  void DrawGrapes();

  ruduv::VEziviRavazez& cards_;
  std::unique_ptr<TDataSetLink> link_;
  TShownCards counts_;
  bool stale_ = true;
  bool recountPending_ = false;
};

}  // namespace talvesco
