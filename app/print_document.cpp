/*
 * Lays out a TPrintDocument's blocks into pages and paints them on a paged device, a page at a
 * time. PrintDocument measures the page heading and prepares the document on the device.
 * BreakPages then walks every block's height and keeps only the first block of each page, so the
 * page count for "Pagina N di M" is known before any page is painted. PaintPages paints each
 * page's heading, the document's titles and that page's blocks, clipped to the body below them.
 * Progress is reported per block while breaking and per page while painting. A false report stops
 * the work, and on a QPrinter a stop or an exception during painting aborts the job.
 */
#include "print_document.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <vector>

#include "base/errors.h"

namespace talvesco {
namespace {

// The page heading: the catalogue at the left, the date in the middle, the
// page number at the right, over a rule.
class TPageHeadingPainter {
 public:
  TPageHeadingPainter(const QPaintDevice& device, const TPageHeading& heading, qreal width)
      : heading_(heading),
        width_(width),
        font_("Liberation Sans", 8),
        date_(QLocale(QLocale::Italian, QLocale::Italy).toString(heading.date, "dd/MM/yyyy")) {
    // Metrics are taken on the device itself, so heights are in its pixels even before painting
    // has begun on it.
    const QFontMetricsF metrics(font_, &device);
    lineHeight_ = metrics.height();
    rule_ = Millimetres(device, 0.3);
    // The rule sits 1.5 mm below the text line, and the heading's height adds 2.5 mm below the
    // rule before the titles start.
    ruleY_ = lineHeight_ + Millimetres(device, 1.5);
    height_ = ruleY_ + Millimetres(device, 2.5);
    // A long path loses its middle rather than the file's name.
    const qreal side = (width_ - metrics.horizontalAdvance(date_)) / 2 - Millimetres(device, 6);
    catalogue_ = metrics.elidedText(heading_.catalogue, Qt::ElideMiddle, side);
  }

  qreal Height() const { return height_; }

  // `page` counts from 1; save and restore keep the heading's font and pen from reaching the
  // document's own painting.
  void Paint(QPainter& painter, int page, int pages) const {
    painter.save();
    painter.setFont(font_);
    painter.setPen(Qt::black);
    const QRectF line(0, 0, width_, lineHeight_);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, catalogue_);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, date_);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Pagina %1 di %2").arg(page).arg(pages));
    painter.setPen(QPen(Qt::black, rule_));
    painter.drawLine(QPointF(0, ruleY_), QPointF(width_, ruleY_));
    painter.restore();
  }

 private:
  const TPageHeading& heading_;
  qreal width_;
  QFont font_;
  QString date_;
  QString catalogue_;
  qreal lineHeight_ = 0;
  qreal rule_ = 0;
  qreal ruleY_ = 0;
  qreal height_ = 0;
};

// Without a progress object the work is never stopped.
bool Reported(TPrintProgress* progress, TPrintProgress::TPhase phase, int done, int total) {
  return progress == nullptr || progress->Report(phase, done, total);
}

// Where each page starts: the first block of each. A block taller than a page
// gets a page of its own, and what does not fit is lost at its foot.
bool BreakPages(TPrintDocument& document, qreal room, TPrintProgress* progress,
                std::vector<int>& pageStarts) {
  // Page 0 always starts at block 0, so even a document with no blocks prints one page bearing
  // only the heading and titles.
  pageStarts = {0};
  const int blocks = document.BlockCount();
  qreal used = 0;
  for (int block = 0; block < blocks; ++block) {
    if (!Reported(progress, TPrintProgress::TPhase::Layout, block, blocks)) return false;
    const qreal height = document.BlockHeight(block);
    // The `used > 0` test puts a block on the current page whenever that page is still empty, so a
    // block taller than `room` still gets placed. With room 1000 and heights 400, 700, 1200, pages
    // start at blocks 0, 1 and 2, and the next block starts a fourth page.
    if (used > 0 && used + height > room) {
      pageStarts.push_back(block);
      used = 0;
    }
    used += height;
  }
  return true;
}

bool PaintPages(QPainter& painter, QPagedPaintDevice& device, TPrintDocument& document,
                const TPageHeadingPainter& heading, const std::vector<int>& pageStarts,
                TPrintProgress* progress) {
  // The body's clip keeps a block from painting outside the area below the titles; an oversized
  // block is cut off at the page's foot.
  const qreal top = heading.Height() + document.TitlesHeight();
  const QRectF body(0, top, device.width(), device.height() - top);
  const int pages = static_cast<int>(pageStarts.size());
  const int blocks = document.BlockCount();
  for (int page = 0; page < pages; ++page) {
    if (!Reported(progress, TPrintProgress::TPhase::Paint, page, pages)) return false;
    // The first page exists once the painter has begun, so newPage is only called between pages.
    if (page > 0 && !device.newPage())
      throw ruduv::EGeneralError("Impossibile iniziare una nuova pagina.");
    heading.Paint(painter, page + 1, pages);
    document.PaintTitles(painter, QPointF(0, heading.Height()));
    painter.save();
    painter.setClipRect(body);
    qreal y = top;
    // A page ends where the next page starts, or at the block count on the last page.
    const int end = page + 1 < pages ? pageStarts[static_cast<size_t>(page) + 1] : blocks;
    for (int block = pageStarts[static_cast<size_t>(page)]; block < end; ++block) {
      const qreal height = document.BlockHeight(block);
      document.PaintBlock(block, painter, QPointF(0, y));
      y += height;
    }
    painter.restore();
  }
  // A closing report with done equal to total lets a dialog show completion. Its answer is ignored
  // because every page has already been painted.
  Reported(progress, TPrintProgress::TPhase::Paint, pages, pages);
  return true;
}

}  // namespace

// The device's vertical logical DPI converts millimetres to pixels: 25.4 mm at 300 dpi gives 300
// px.
qreal Millimetres(const QPaintDevice& device, qreal mm) {
  return mm * device.logicalDpiY() / 25.4;
}

bool PrintDocument(QPagedPaintDevice& device, TPrintDocument& document, const TPageHeading& heading,
                   TPrintProgress* progress) {
  const TPageHeadingPainter headingPainter(device, heading, device.width());
  // Prepare must come before TitlesHeight and BlockHeight, because the document measures with the
  // device it is given here.
  document.Prepare(device, device.width());
  const qreal room = device.height() - headingPainter.Height() - document.TitlesHeight();
  std::vector<int> pageStarts;
  // A stop during layout returns before the painter begins, so no print job or output is started.
  if (!BreakPages(document, room, progress, pageStarts)) return false;

  QPainter painter;
  if (!painter.begin(&device)) throw ruduv::EGeneralError("Impossibile avviare la stampa.");
  // Only a printer has a job to abort; on other paged devices, such as a PDF writer, the painting
  // simply stops.
  auto* printer = dynamic_cast<QPrinter*>(&device);
  try {
    if (PaintPages(painter, device, document, headingPainter, pageStarts, progress)) return true;
  } catch (...) {
    if (printer != nullptr) printer->abort();
    throw;
  }
  // Reached only when progress stopped painting part-way.
  if (printer != nullptr) printer->abort();
  return false;
}

}  // namespace talvesco
