/*
 * Lays a text out once, at construction, into lines of a given width measured for the target
 * device. The lines are stacked downwards to give the total height. The whole text or single lines
 * can then be painted at any position.
 */
#include "wrapped_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace talvesco {

TWrappedText::TWrappedText(const QString& text, const QFont& font, const QPaintDevice& device,
                           qreal width, Qt::Alignment alignment)
    : layout_(std::make_unique<QTextLayout>(
          QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, &device)) {
  // Only the horizontal part of the alignment is kept.
  QTextOption option(alignment & Qt::AlignHorizontal_Mask);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout_->setTextOption(option);
  layout_->setCacheEnabled(true);
  layout_->beginLayout();
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    line.setLineWidth(width);
    // Each line is placed directly under the one before it, so height_ ends up as the sum of all
    // the line heights.
    line.setPosition(QPointF(0, height_));
    height_ += line.height();
  }
  layout_->endLayout();
  // An empty text produces a zero height, so one line of the font counts instead.
  if (height_ <= 0) height_ = QFontMetricsF(font, &device).height();
}

qreal TWrappedText::LineHeight(int index) const {
  return layout_->lineAt(index).height();
}

void TWrappedText::Paint(QPainter& painter, const QPointF& topLeft) const {
  layout_->draw(&painter, topLeft);
}

void TWrappedText::PaintLine(int index, QPainter& painter, const QPointF& topLeft) const {
  const QTextLine line = layout_->lineAt(index);
  // The line's own y is subtracted so that its top lands on topLeft whatever its position in the
  // layout.
  line.draw(&painter, topLeft - QPointF(0, line.y()));
}

}  // namespace talvesco
