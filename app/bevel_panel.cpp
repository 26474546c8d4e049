/*
 * Paints a panel's frame over the auto-filled face: a one-pixel outer bevel on the widget's edge,
 * a border, then a one-pixel inner bevel. Raised is light on the top and left and dark on the
 * bottom and right; Lowered is the reverse.
 */
#include "bevel_panel.h"

#include <QPainter>

namespace talvesco {
namespace {

// Draws a one-pixel bevel just inside `rect`.
void DrawBevel(QPainter& painter, const QRect& rect, TBevel bevel, const QPalette& palette) {
  if (bevel == TBevel::None) return;
  const QColor light = palette.color(QPalette::Light);
  const QColor dark = palette.color(QPalette::Dark);
  painter.setPen(bevel == TBevel::Raised ? light : dark);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(bevel == TBevel::Raised ? dark : light);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

TBevelPanel::TBevelPanel(TBevel outer, TBevel inner, int borderWidth, QWidget* parent)
    : QWidget(parent), outer_(outer), inner_(inner), borderWidth_(borderWidth) {
  setAutoFillBackground(true);
}

void TBevelPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QRect rect = this->rect();
  DrawBevel(painter, rect, outer_, palette());
  // An absent outer bevel takes no pixel. For example, a raised outer bevel and border 2 put the
  // inner bevel's left line at x = 0 + 1 + 2 = 3.
  if (outer_ != TBevel::None) rect.adjust(1, 1, -1, -1);
  rect.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  DrawBevel(painter, rect, inner_, palette());
}

}  // namespace talvesco
