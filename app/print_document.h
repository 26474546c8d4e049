// Printing a document a page at a time. A document is a flow of blocks (a row
// of the list, a field of a card, a line of its notes) laid top to bottom;
// a block never splits across pages. Every page starts with the page heading
// (the catalogue, the date, "Pagina N di M") and the document's own titles
// (the list's column titles).
//
// The flow is laid out twice: once to find where the pages break (only the
// first block of each page is kept), so that the page count is known before
// the first page is painted, then again while painting. The first pass runs
// before the print starts, so stopping it leaves no print job behind. Nothing is kept of a
// page once painted, so a printer or a PDF file receives tens of thousands of
// pages without their being held in memory.
#pragma once

#include <QDate>
#include <QString>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPointF;

namespace talvesco {

class TPrintDocument {
 public:
  virtual ~TPrintDocument() = default;

  // Before anything is measured: the device that the metrics are taken from
  // (the print may not have started on it yet), and the blocks' width.
  virtual void Prepare(const QPaintDevice& device, qreal width) = 0;
  virtual int BlockCount() const = 0;
  // The height of a block (for the page breaks).
  virtual qreal BlockHeight(int block) = 0;
  // Paints a block with its top left at `topLeft`, at the height that
  // BlockHeight gave.
  virtual void PaintBlock(int block, QPainter& painter, const QPointF& topLeft) = 0;
  // The titles repeated at the top of every page, below the page heading.
  virtual qreal TitlesHeight() { return 0; }
  virtual void PaintTitles(QPainter& /*painter*/, const QPointF& /*topLeft*/) {}
};

// What every page's heading says.
struct TPageHeading {
  QString catalogue;  // the table file's path
  QDate date;
};

// Follows the work and may stop it.
class TPrintProgress {
 public:
  enum class TPhase { Layout, Paint };
  virtual ~TPrintProgress() = default;
  // `done` of `total` blocks (Layout) or pages (Paint); false stops the work.
  virtual bool Report(TPhase phase, int done, int total) = 0;
};

// Prints `document` on the pages of `device`. False when `progress` stopped
// it; a printer's job is then aborted (as far as the printer lets a job go:
// pages it already took may come out), and a file written so far is the
// caller's to discard, as after an error.
bool PrintDocument(QPagedPaintDevice& device, TPrintDocument& document,
                   const TPageHeading& heading, TPrintProgress* progress = nullptr);

// A length in millimetres in the device's pixels.
qreal Millimetres(const QPaintDevice& device, qreal mm);

}  // namespace talvesco
