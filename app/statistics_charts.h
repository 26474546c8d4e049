// The statistics' charts, drawn with Qt Charts in a theme that suits the
// palette they are shown in, each value written by its bar (chart_view.h).
#pragma once

#include <QPalette>
#include <QString>
#include <optional>
#include <vector>

#include "chart_view.h"

namespace talvesco {

struct TBar {
  QString Name;
  double Value;
  QString Text;  // the value as written by the bar
};

// Bars across, the first at the top, or up, the first at the left.
enum TBarDirection { bdAcross, bdUp };

// A chart of `bars`, whose value axis is titled `unit`.
void ShowBarChart(TChartView& view, const QString& title, const QString& unit,
                  const std::vector<TBar>& bars, TBarDirection direction);

// The tastings of each year as bars, and the mean of their votes as a line
// over its own axis (0 to 100) where a year has any.
void ShowTastingsChart(TChartView& view, const QString& title, const std::vector<TBar>& years,
                       const std::vector<std::optional<double>>& meanVotes);

// The bar of `bars` that the index `index` of a chart's bar set stands for.
size_t BarOfSetIndex(size_t bars, int index, TBarDirection direction);

}  // namespace talvesco
