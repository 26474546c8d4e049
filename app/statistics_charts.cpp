/*
 * Builds the statistics' Qt charts. Each chart gets a theme chosen from the palette's window
 * colour and a value axis starting at 0. Across bar charts store their bars in reverse order, and
 * BarOfSetIndex maps a bar set's index back to the caller's bar, both for the value texts handed
 * to TChartView::Show and for the window's click handling. ShowTastingsChart puts a bar series of
 * counts and a line series of mean votes on one shared category axis, each with its own value
 * axis.
 */
#include "statistics_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>

namespace talvesco {

namespace {

// A window colour with lightness below 128 on the 0–255 scale counts as a dark palette and gets
// the dark theme. The legend stays hidden because a single series needs no key, and with no
// animation the chart is drawn in its final form at once.
QChart* NewChart(const QString& title, const QPalette& palette) {
  auto* chart = new QChart;
  chart->setTheme(palette.color(QPalette::Window).lightness() < 128 ? QChart::ChartThemeDark
                                                                     : QChart::ChartThemeLight);
  chart->setTitle(title);
  chart->legend()->hide();
  chart->setAnimationOptions(QChart::NoAnimation);
  return chart;
}

// A value axis from 0 with room past the largest value for its text.
QValueAxis* ValueAxis(const QString& unit, double most) {
  auto* axis = new QValueAxis;
  axis->setTitleText(unit);
  axis->setLabelFormat("%.0f");
  // The top is 15% above the largest value, to leave room for the text over the tallest bar. For
  // example, 200 gives a top of 230 before the nice numbers round it. When every value is 0, the
  // top is 1, so the axis still has a span.
  axis->setRange(0, std::max(1.0, most * 1.15));
  axis->applyNiceNumbers();
  axis->setMinorTickCount(0);
  return axis;
}

}  // namespace

// A horizontal series draws its first value at the bottom, so across charts reverse the order.
// With 5 bars, set index 0 is bar 4 and index 4 is bar 0, which puts the caller's first bar at the
// top. Up charts keep the order unchanged.
size_t BarOfSetIndex(size_t bars, int index, TBarDirection direction) {
  return direction == bdAcross ? bars - 1 - static_cast<size_t>(index)
                               : static_cast<size_t>(index);
}

void ShowBarChart(TChartView& view, const QString& title, const QString& unit,
                  const std::vector<TBar>& bars, TBarDirection direction) {
  QChart* chart = NewChart(title, view.palette());
  auto* set = new QBarSet(unit);
  QStringList names;
  double most = 0;
  for (size_t bar = 0; bar < bars.size(); ++bar) {
    // Values and names are added in set order, so the name axis and the bar set stay aligned even
    // when reversed.
    const TBar& shown = bars[BarOfSetIndex(bars.size(), static_cast<int>(bar), direction)];
    *set << shown.Value;
    names << shown.Name;
    most = std::max(most, shown.Value);
  }
  // Across uses a horizontal series, with the name axis on the left and values along the bottom;
  // up uses vertical bars.
  QAbstractBarSeries* series = direction == bdAcross
                                   ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                   : new QBarSeries;
  series->append(set);
  chart->addSeries(series);
  auto* nameAxis = new QBarCategoryAxis;
  nameAxis->append(names);
  // Many names side by side stand upright, whole.
  if (direction == bdUp && bars.size() > 8) nameAxis->setLabelsAngle(-90);
  QValueAxis* valueAxis = ValueAxis(unit, most);
  chart->addAxis(nameAxis, direction == bdAcross ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(valueAxis, direction == bdAcross ? Qt::AlignBottom : Qt::AlignLeft);
  series->attachAxis(nameAxis);
  series->attachAxis(valueAxis);

  std::vector<TChartView::TValueText> texts;
  for (int bar = 0; bar < set->count(); ++bar) {
    const TBar& shown = bars[BarOfSetIndex(bars.size(), bar, direction)];
    // The text is placed in the chart's own coordinates: the value along the value axis and the
    // set index along the category axis. The same mapping as above puts each text beside its own
    // bar.
    const QPointF at = direction == bdAcross ? QPointF(shown.Value, bar) : QPointF(bar, shown.Value);
    texts.push_back({at, series, shown.Text,
                     direction == bdAcross ? TChartView::tpPastEnd : TChartView::tpAbove});
  }
  view.Show(chart, std::move(texts));
}

void ShowTastingsChart(TChartView& view, const QString& title, const std::vector<TBar>& years,
                       const std::vector<std::optional<double>>& meanVotes) {
  QChart* chart = NewChart(title, view.palette());
  chart->legend()->show();
  chart->legend()->setAlignment(Qt::AlignBottom);
  auto* set = new QBarSet(QString::fromUtf8("Assaggi"));
  QStringList names;
  double most = 0;
  for (const TBar& year : years) {
    *set << year.Value;
    names << year.Name;
    most = std::max(most, year.Value);
  }
  auto* bars = new QBarSeries;
  bars->append(set);
  chart->addSeries(bars);
  auto* votes = new QLineSeries;
  votes->setName(QString::fromUtf8("Voto medio"));
  votes->setPointsVisible(true);
  // A point is added only for years that have a mean vote; its x is the year's index, which is the
  // position of that year's category on the shared axis.
  for (size_t year = 0; year < meanVotes.size(); ++year)
    if (meanVotes[year]) votes->append(static_cast<qreal>(year), *meanVotes[year]);
  chart->addSeries(votes);
  // Thicker, in the colour the theme gave it once in the chart.
  QPen pen = votes->pen();
  pen.setWidth(3);
  votes->setPen(pen);

  auto* nameAxis = new QBarCategoryAxis;
  nameAxis->append(names);
  chart->addAxis(nameAxis, Qt::AlignBottom);
  bars->attachAxis(nameAxis);
  votes->attachAxis(nameAxis);
  QValueAxis* countAxis = ValueAxis(QString::fromUtf8("Assaggi"), most);
  chart->addAxis(countAxis, Qt::AlignLeft);
  bars->attachAxis(countAxis);
  auto* voteAxis = new QValueAxis;
  voteAxis->setTitleText(QString::fromUtf8("Voto medio"));
  // The vote axis runs from 0 to 110 instead of stopping at 100, leaving room for the text above a
  // vote of 100. Twelve ticks over that range fall every 10.
  voteAxis->setRange(0, 110);
  voteAxis->setTickCount(12);
  voteAxis->setLabelFormat("%.0f");
  chart->addAxis(voteAxis, Qt::AlignRight);
  votes->attachAxis(voteAxis);

  const QLocale italian(QLocale::Italian, QLocale::Italy);
  std::vector<TChartView::TValueText> texts;
  // meanVotes is indexed by the years' positions, so it must have at least as many entries as
  // years.
  for (size_t year = 0; year < years.size(); ++year) {
    texts.push_back({QPointF(static_cast<qreal>(year), years[year].Value), bars, years[year].Text,
                     TChartView::tpAbove});
    if (meanVotes[year])
      texts.push_back({QPointF(static_cast<qreal>(year), *meanVotes[year]), votes,
                       italian.toString(*meanVotes[year], 'f', 1), TChartView::tpAboveRight});
  }
  view.Show(chart, std::move(texts));
}

}  // namespace talvesco
