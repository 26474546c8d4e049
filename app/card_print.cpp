/*
 * Lays out one card for TPrintDocument's paging. Prepare measures the fonts on the device and
 * wraps the title, the labels, the values, the notes' label and the notes into TWrappedText.
 * BlockCount, BlockHeight and PaintBlock then number the blocks: the title, one per field, then
 * the notes' lines. Those three dereference the optionals that Prepare fills, so Prepare runs
 * first and again for another device or width.
 */
#include "card_print.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace talvesco {

TCardPrint::TCardPrint(QString title, std::vector<TCardLine> fields, QString notesLabel,
                       QString notes)
    : title_(std::move(title)),
      fields_(std::move(fields)),
      notesLabel_(std::move(notesLabel)),
      notes_(std::move(notes)) {
  // CR LF is replaced first so that it becomes one break, not two: "a\r\nb" gives "a\nb". Trailing
  // breaks are dropped, so notes holding only breaks count as none.
  notes_.replace(QLatin1String("\r\n"), QLatin1String("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  while (notes_.endsWith(QLatin1Char('\n'))) notes_.chop(1);
}

void TCardPrint::Prepare(const QPaintDevice& device, qreal width) {
  const QFont text("Liberation Sans", 10);
  QFont label = text;
  label.setBold(true);
  QFont title("Liberation Sans", 16);
  title.setBold(true);
  gap_ = Millimetres(device, 2);

  // The labels' column is as wide as the widest label, up to a third of the
  // page; a longer label wraps.
  const QFontMetricsF labelMetrics(label, &device);
  qreal labelWidth = 0;
  for (const TCardLine& field : fields_)
    labelWidth = std::max(labelWidth, labelMetrics.horizontalAdvance(field.label));
  // One extra unit absorbs rounding. A widest label of 93.4 becomes 95, unless a third of the page
  // is less.
  labelWidth = std::min(std::ceil(labelWidth) + 1, width / 3);
  // The values start 4 mm right of the labels' column and wrap in the width left.
  valueLeft_ = labelWidth + Millimetres(device, 4);

  titleText_.emplace(title_, title, device, width);
  labels_.clear();
  values_.clear();
  for (const TCardLine& field : fields_) {
    labels_.emplace_back(field.label, label, device, labelWidth, Qt::AlignLeft);
    values_.emplace_back(field.value, text, device, width - valueLeft_);
  }
  notesLabelText_.emplace(notesLabel_, label, device, width);
  notesText_.emplace(notes_, text, device, width);
}

int TCardPrint::BlockCount() const {
  // Five fields and no notes give 6 blocks. Adding three note lines gives 6 + 3 = 9.
  return NotesBlock() + (notes_.isEmpty() ? 0 : notesText_->LineCount());
}

qreal TCardPrint::BlockHeight(int block) {
  if (block == 0) return titleText_->Height() + 2 * gap_;
  if (block < NotesBlock()) {
    const size_t field = static_cast<size_t>(block - 1);
    return std::max(labels_[field].Height(), values_[field].Height()) + gap_;
  }
  const int line = block - NotesBlock();
  // The first note line also carries the label and the gaps above and below it, matching the
  // offsets PaintBlock applies.
  if (line == 0) return gap_ + notesLabelText_->Height() + gap_ + notesText_->LineHeight(0);
  return notesText_->LineHeight(line);
}

void TCardPrint::PaintBlock(int block, QPainter& painter, const QPointF& topLeft) {
  painter.setPen(Qt::black);
  if (block == 0) {
    titleText_->Paint(painter, topLeft + QPointF(0, gap_));
    return;
  }
  if (block < NotesBlock()) {
    const size_t field = static_cast<size_t>(block - 1);
    labels_[field].Paint(painter, topLeft);
    values_[field].Paint(painter, topLeft + QPointF(valueLeft_, 0));
    return;
  }
  const int line = block - NotesBlock();
  QPointF at = topLeft;
  if (line == 0) {
    at += QPointF(0, gap_);
    notesLabelText_->Paint(painter, at);
    at += QPointF(0, notesLabelText_->Height() + gap_);
  }
  notesText_->PaintLine(line, painter, at);
}

}  // namespace talvesco
