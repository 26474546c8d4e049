// A chart as its view shows it (values by the bars included), written to a
// picture file or drawn on paper.
#pragma once

#include <QString>

class QPrinter;

namespace talvesco {

class TChartView;

// Writes the chart to `path`, replacing the file only once it is whole: an
// SVG drawing when the name ends in ".svg", else a PNG picture at twice the
// view's resolution. False when it could not be written.
bool SaveChartPicture(TChartView& view, const QString& path);

// Draws the chart on one page of `printer`, as large as the page allows
// without changing its shape, in the light theme whatever the screen's.
void PrintChart(TChartView& view, QPrinter& printer);

}  // namespace talvesco
