// TWrappedText: a text broken into lines that fit a width, at word boundaries
// or, for a word wider than the width, anywhere in it, measured with the
// metrics of the device it is painted on (a printer's resolution is not the
// screen's). Lines never get cut at the right: the text grows downwards.
#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <Qt>
#include <memory>

class QPaintDevice;
class QPainter;
class QPointF;

namespace talvesco {

class TWrappedText {
 public:
  // `alignment`'s horizontal part places each line within `width`.
  TWrappedText(const QString& text, const QFont& font, const QPaintDevice& device, qreal width,
               Qt::Alignment alignment = Qt::AlignLeft);

  // One line's height for an empty text.
  qreal Height() const { return height_; }
  int LineCount() const { return layout_->lineCount(); }
  qreal LineHeight(int index) const;
  // The whole text, its first line's top left at `topLeft`.
  void Paint(QPainter& painter, const QPointF& topLeft) const;
  // Line `index` alone, its top left at `topLeft` (a text that continues on
  // the next page).
  void PaintLine(int index, QPainter& painter, const QPointF& topLeft) const;

 private:
  std::unique_ptr<QTextLayout> layout_;  // Qt's layouts do not move
  qreal height_ = 0;
};

}  // namespace talvesco
