/*
 * Keeps a list of value texts with the chart and paints them over the scene after the view's own
 * foreground, each at the scene point its value maps to. Show replaces the chart and its texts
 * together.
 */
#include "chart_view.h"

#include <QAbstractSeries>
#include <QChart>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

namespace talvesco {

TChartView::TChartView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
}

void TChartView::Show(QChart* chart, std::vector<TValueText> texts) {
  QChart* old = this->chart();
  texts_ = std::move(texts);
  setChart(chart);
  // The previous chart is deleted only after setChart has replaced it in the view.
  delete old;
}

void TChartView::drawForeground(QPainter* painter, const QRectF& rect) {
  QChartView::drawForeground(painter, rect);
  QChart* shown = chart();
  if (shown == nullptr || texts_.empty()) return;
  painter->save();
  // In the scene's pixels, as the chart's own texts: a printer's points are
  // others.
  QFont font = shown->font();
  font.setPixelSize(QFontInfo(font).pixelSize());
  painter->setFont(font);
  painter->setPen(shown->titleBrush().color());
  const QFontMetricsF metrics(font);
  for (const TValueText& text : texts_) {
    const QPointF at = shown->mapToScene(shown->mapToPosition(text.Value, text.Series));
    const qreal width = metrics.horizontalAdvance(text.Text);
    // By default (tpAbove) the text is centred over the point, its baseline 3 pixels above the
    // descent: a text 40 pixels wide at x 100 starts at x 80.
    QPointF baseline(at.x() - width / 2, at.y() - metrics.descent() - 3);
    if (text.Place == tpPastEnd)
      baseline = QPointF(at.x() + 4, at.y() + (metrics.ascent() - metrics.descent()) / 2);
    else if (text.Place == tpAboveRight)
      baseline = QPointF(at.x() + 10, at.y() - metrics.descent() - 3);
    painter->drawText(baseline, text.Text);
  }
  painter->restore();
}

}  // namespace talvesco
