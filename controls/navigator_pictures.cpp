/*
 * Draws each navigator button's picture as filled shapes and strokes in a 16-unit square, scaled
 * to the pixmap's size, so one drawing serves every size. NavigatorPicture renders it at 16 and 32
 * pixels into one QIcon, from which Qt picks the size it needs. Draw resets the pen to none and
 * the brush to the arrow colour before each button, so every case starts from the same state and
 * sets only what it changes.
 */
#include "navigator_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace talvesco {
namespace {

const QColor kArrow(0x1f, 0x3a, 0x93);
const QColor kInsert(0x1e, 0x7b, 0x34);
const QColor kDelete(0xb0, 0x1c, 0x1c);
const QColor kEdit(0x5a, 0x4a, 0x2a);

// A triangle pointing left (or right), `x` its tip, on a 16-unit square.
void Triangle(QPainter& painter, qreal x, bool right) {
  // The base stands 5 units behind the tip and spans y 3 to 13 around the tip's y 8:
  // Triangle(painter, 6, false) gives a tip at (6, 8) and a base at x 11.
  const qreal base = right ? x - 5 : x + 5;
  painter.drawPolygon(QPolygonF({QPointF(x, 8), QPointF(base, 3), QPointF(base, 13)}));
}

void Bar(QPainter& painter, qreal x) {
  painter.drawRect(QRectF(x, 3, 2, 10));
}

void Draw(QPainter& painter, TNavigateBtn button) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kArrow);
  switch (button) {
    case nbFirst:
      // The bar spans x 3.5 to 5.5, and the triangle's tip sits just past it at 6.
      Bar(painter, 3.5);
      Triangle(painter, 6, false);
      break;
    case nbPrior:
      Triangle(painter, 5.5, false);
      break;
    case nbNext:
      Triangle(painter, 10.5, true);
      break;
    case nbLast:
      Triangle(painter, 10, true);
      Bar(painter, 10.5);
      break;
    case nbInsert:
      painter.setBrush(kInsert);
      painter.drawRect(QRectF(7, 3, 2, 10));
      painter.drawRect(QRectF(3, 7, 10, 2));
      break;
    case nbDelete:
      painter.setBrush(kDelete);
      painter.drawRect(QRectF(3, 7, 10, 2));
      break;
    case nbEdit: {
      // A pencil from the top right down to its tip at the bottom left.
      painter.setBrush(kEdit);
      painter.drawPolygon(
          QPolygonF({QPointF(11, 2), QPointF(14, 5), QPointF(6, 13), QPointF(3, 10)}));
      painter.setBrush(QColor(0xe8, 0xc8, 0x8a));
      painter.drawPolygon(QPolygonF({QPointF(3, 10), QPointF(6, 13), QPointF(2, 14)}));
      break;
    }
    case nbPost: {
      QPen pen(kInsert, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
      break;
    }
    case nbCancel: {
      QPen pen(kDelete, 2.2, Qt::SolidLine, Qt::RoundCap);
      painter.setPen(pen);
      painter.drawLine(QPointF(4, 4), QPointF(12, 12));
      painter.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    }
    case nbRefresh: {
      QPen pen(kArrow, 1.8, Qt::SolidLine, Qt::FlatCap);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      // Arc angles are in sixteenths of a degree: the arc starts at the top and runs 270 degrees
      // counterclockwise, leaving the top-right quarter open, and the arrowhead sits at the top
      // where the arc begins.
      painter.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
      painter.setPen(Qt::NoPen);
      painter.setBrush(kArrow);
      painter.drawPolygon(QPolygonF({QPointF(7, 0.5), QPointF(11, 3), QPointF(7, 5.5)}));
      break;
    }
  }
}

QPixmap Picture(TNavigateBtn button, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scaling by size / 16 lets Draw use 16-unit coordinates: at 32 pixels the factor is 2, so (3,
  // 10) lands at (6, 20); antialiasing smooths the half-unit edges.
  painter.scale(size / 16.0, size / 16.0);
  Draw(painter, button);
  return pixmap;
}

}  // namespace

QIcon NavigatorPicture(TNavigateBtn button) {
  QIcon icon;
  for (const int size : {16, 32}) icon.addPixmap(Picture(button, size));
  return icon;
}

}  // namespace talvesco
