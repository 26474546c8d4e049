/*
 * Both outputs draw the view through one helper, which maps the viewport's rectangle onto a target
 * size. Saving picks SVG or PNG by the file's extension and writes through QSaveFile. Printing
 * scales the chart to the page and switches it to the light theme while it prints.
 */
#include "chart_output.h"

#include <QChart>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "chart_view.h"

namespace talvesco {

namespace {

// Paints the view's scene as the screen shows it, scaled to `size`, in
// shapes and texts (a printer or an SVG file keeps them so).
void Render(TChartView& view, QPainter& painter, const QSizeF& size) {
  painter.setRenderHint(QPainter::Antialiasing);
  view.render(&painter, QRectF(QPointF(0, 0), size), view.viewport()->rect());
}

}  // namespace

bool SaveChartPicture(TChartView& view, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QSize size = view.viewport()->size();
  if (path.endsWith(".svg", Qt::CaseInsensitive)) {
    QSvgGenerator drawing;
    drawing.setOutputDevice(&file);
    drawing.setSize(size);
    drawing.setViewBox(QRect(QPoint(0, 0), size));
    // Texts as large as on the screen.
    drawing.setResolution(view.logicalDpiX());
    drawing.setTitle(view.chart() != nullptr ? view.chart()->title() : QString());
    QPainter painter;
    if (!painter.begin(&drawing)) return false;
    Render(view, painter, size);
    painter.end();
  } else {
    // Twice the pixels at a device pixel ratio of 2: a 600x400 view gives a 1200x800 PNG, laid out
    // as on screen.
    QImage picture(size * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    // A new QImage's pixels are uninitialised, so the image is filled with the window colour
    // before painting.
    picture.fill(view.palette().color(QPalette::Window));
    QPainter painter(&picture);
    Render(view, painter, size);
    painter.end();
    if (!picture.save(&file, "PNG")) return false;
  }
  // Nothing replaces the file at `path` until this commit. The earlier returns leave the QSaveFile
  // uncommitted, so it discards what it wrote.
  return file.commit();
}

void PrintChart(TChartView& view, QPrinter& printer) {
  QChart* chart = view.chart();
  const QChart::ChartTheme shown = chart != nullptr ? chart->theme() : QChart::ChartThemeLight;
  if (chart != nullptr && shown != QChart::ChartThemeLight) chart->setTheme(QChart::ChartThemeLight);
  QPainter painter(&printer);
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // An 800x400 viewport on a 4000x5000 page rectangle is drawn at 4000x2000.
  const QSizeF size = QSizeF(view.viewport()->size()).scaled(page.size(), Qt::KeepAspectRatio);
  Render(view, painter, size);
  painter.end();
  // The screen's theme is put back only when it had been changed.
  if (chart != nullptr && shown != QChart::ChartThemeLight) chart->setTheme(shown);
}

}  // namespace talvesco
