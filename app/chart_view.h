// TChartView: a chart view that writes each value beside its bar or point
// itself, in the chart's label colour: Qt Charts 6.4 leaves out or misplaces
// the labels of bar sets. The texts are painted over the scene, so they go
// wherever the view is rendered: the screen, a picture, an SVG file, paper.
#pragma once

#include <QChartView>
#include <QString>
#include <vector>

class QAbstractSeries;

namespace talvesco {

class TChartView : public QChartView {
 public:
  // Where a text stands: past the end of a bar across, above a bar up, or
  // above and to the right of a point of a line (clear of a bar's text).
  enum TPlace { tpPastEnd, tpAbove, tpAboveRight };
  struct TValueText {
    QPointF Value;  // in the series' values: (value, bar) across, (bar, value) up
    QAbstractSeries* Series;
    QString Text;
    TPlace Place;
  };

  explicit TChartView(QWidget* parent = nullptr);

  // Shows `chart` with these texts, letting the chart shown before go.
  void Show(QChart* chart, std::vector<TValueText> texts);

 protected:
  void drawForeground(QPainter* painter, const QRectF& rect) override;

 private:
  std::vector<TValueText> texts_;
};

}  // namespace talvesco
