/*
 * Paints one of four fixed designs onto a 900 by 1200 image and writes the label's texts beneath
 * it. Each Draw function fills the whole background, draws its picture in the upper part, and
 * returns the two text colours that suit it: one for the title and vintage, one for the maker and
 * denomination. DrawSampleLabel picks the function by style, then stacks the texts from y 640
 * downward, each block moving the next down by its own wrapped height. Nothing is random, so each
 * build draws the same picture for the same label.
 */
#include "sample_labels.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace talvesco {
namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 1200;

// The colours the texts of a style are written in.
struct TInk {
  // Used for the wine and the vintage.
  QColor title;
  // Used for the maker and the denomination.
  QColor text;
};

// `family` is a name such as "Serif" or "Sans"; the style hint lets Qt match a serif or sans serif
// face when no font has that family name.
QFont Font(const char* family, int pixels, int weight = QFont::Normal, bool italic = false) {
  QFont font(family);
  font.setStyleHint(QString(family) == "Serif" ? QFont::Serif : QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setWeight(QFont::Weight(weight));
  font.setItalic(italic);
  return font;
}

TInk DrawClassic(QPainter& painter) {
  // Cream paper inside a gold frame and a thin inner frame in the wine colour, which also serves
  // as both text inks.
  const QColor paper(244, 236, 214), ink(92, 22, 34), gold(168, 132, 62);
  painter.fillRect(0, 0, kWidth, kHeight, paper);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(gold, 10));
  painter.drawRect(QRect(40, 40, kWidth - 80, kHeight - 80));
  painter.setPen(QPen(ink, 3));
  painter.drawRect(QRect(64, 64, kWidth - 128, kHeight - 128));
  // A bunch of grapes over the title.
  painter.setPen(QPen(ink.darker(120), 2));
  painter.setBrush(ink);
  // Rows of 4, 3, 2 and 1 grapes, 44 pixels apart; (i*2 - n + 1)*26 centres each row on the
  // middle, so 4 grapes sit at offsets -78, -26, 26 and 78, which are 52 apart and keep their
  // 24-pixel radii from touching.
  const int rows[] = {4, 3, 2, 1};
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < rows[row]; ++i)
      painter.drawEllipse(QPoint(kWidth / 2 + (i * 2 - rows[row] + 1) * 26, 250 + row * 44), 24,
                          24);
  // A stalk from the top of the bunch, with a leaf beside it.
  painter.setPen(QPen(QColor(70, 110, 50), 8, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPoint(kWidth / 2, 222), QPoint(kWidth / 2 + 20, 180));
  painter.setBrush(QColor(90, 130, 60));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRect(kWidth / 2 + 14, 160, 70, 36));
  return {ink, ink};
}

TInk DrawVolcano(QPainter& painter) {
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(28, 28, 32));
  sky.setColorAt(1, QColor(8, 8, 10));
  painter.fillRect(0, 0, kWidth, kHeight, sky);
  // The mountain, its crater smoking.
  QPainterPath mountain;
  // A flat-topped mountain whose foot runs from x 90 to 810 at y 560 and whose crater runs from
  // 390 to 510 at y 250.
  mountain.moveTo(90, 560);
  mountain.lineTo(390, 250);
  mountain.lineTo(510, 250);
  mountain.lineTo(810, 560);
  mountain.closeSubpath();
  QLinearGradient lava(0, 250, 0, 560);
  lava.setColorAt(0, QColor(214, 64, 36));
  lava.setColorAt(1, QColor(110, 20, 20));
  painter.setPen(Qt::NoPen);
  painter.setBrush(lava);
  painter.drawPath(mountain);
  painter.setBrush(QColor(200, 200, 200, 90));
  // Four translucent puffs rising up and to the right from the crater, each wider: from 40 at
  // (450, 220) to 76 at (540, 100).
  for (int i = 0; i < 4; ++i)
    painter.drawEllipse(QPoint(450 + i * 30, 220 - i * 40), 40 + i * 12, 26);
  painter.setPen(QPen(QColor(214, 64, 36), 4));
  painter.drawLine(QPoint(90, 600), QPoint(810, 600));
  return {QColor(240, 232, 220), QColor(200, 190, 180)};
}

TInk DrawSparkling(QPainter& painter) {
  QLinearGradient glass(0, 0, 0, kHeight);
  glass.setColorAt(0, QColor(236, 244, 226));
  glass.setColorAt(1, QColor(206, 224, 190));
  painter.fillRect(0, 0, kWidth, kHeight, glass);
  // Bubbles rising, from small at the foot to large at the top, placed by a
  // fixed pattern so every build draws the same label.
  painter.setBrush(Qt::NoBrush);
  // Multiplying by 397 and 173 modulo the room scatters the 60 circles over x 80 to 819 and y 100
  // to 559, with radius 6 to 27; bubble 1, for example, sits at (477, 273) with radius 13.
  for (int i = 0; i < 60; ++i) {
    const int x = 80 + (i * 397) % (kWidth - 160);
    const int y = 100 + (i * 173) % 460;
    const int radius = 6 + (i * 7) % 22;
    painter.setPen(QPen(QColor(150, 170, 110, 160), 3));
    painter.drawEllipse(QPoint(x, y), radius, radius);
  }
  painter.setPen(QPen(QColor(120, 140, 70), 6));
  painter.drawLine(QPoint(120, 600), QPoint(kWidth - 120, 600));
  return {QColor(60, 80, 30), QColor(80, 96, 50)};
}

TInk DrawSun(QPainter& painter) {
  QLinearGradient sky(0, 0, 0, 600);
  sky.setColorAt(0, QColor(250, 214, 120));
  sky.setColorAt(1, QColor(232, 150, 60));
  painter.fillRect(0, 0, kWidth, 600, sky);
  // The sun is centred at y 520, the sea's upper edge, so the bands drawn next hide its lower
  // half.
  QRadialGradient sun(QPointF(kWidth / 2.0, 520), 200);
  sun.setColorAt(0, QColor(255, 248, 200));
  sun.setColorAt(1, QColor(250, 190, 80));
  painter.setPen(Qt::NoPen);
  painter.setBrush(sun);
  painter.drawEllipse(QPointF(kWidth / 2.0, 520), 180, 180);
  // The sea, in bands.
  const std::array<QColor, 3> bands = {QColor(40, 90, 130), QColor(30, 70, 110),
                                       QColor(20, 50, 90)};
  for (size_t i = 0; i < bands.size(); ++i)
    painter.fillRect(0, 520 + int(i) * 30, kWidth, 30, bands[i]);
  // Cream from y 610, just below the third band, down to the foot, where the texts go.
  painter.fillRect(0, 610, kWidth, kHeight - 610, QColor(250, 242, 224));
  return {QColor(150, 80, 20), QColor(110, 70, 30)};
}

}  // namespace

QImage DrawSampleLabel(const TSampleLabel& label) {
  // There is no alpha, and every pixel is painted by the style's background.
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  TInk ink;
  switch (label.style) {
    case lsClassic:
      ink = DrawClassic(painter);
      break;
    case lsVolcano:
      ink = DrawVolcano(painter);
      break;
    case lsSparkling:
      ink = DrawSparkling(painter);
      break;
    case lsSun:
      ink = DrawSun(painter);
      break;
  }
  // The texts one under the other, each as tall as it needs.
  const int margin = 110;
  // Texts start at y 640, below every style's picture.
  int top = 640;
  const auto write = [&](const QFont& font, const QColor& colour, const QString& text, int gap) {
    painter.setFont(font);
    painter.setPen(colour);
    // Each text gets the width inside the margins and all the height left; the wrapped text's
    // bounding height, plus `gap`, moves `top` on.
    const QRect room(margin, top, kWidth - 2 * margin, kHeight - top);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    painter.drawText(room, flags, text);
    top += painter.boundingRect(room, flags, text).height() + gap;
  };
  write(Font("Sans", 34, QFont::DemiBold), ink.text, label.maker.toUpper(), 40);
  write(Font("Serif", 76, QFont::Bold), ink.title, label.wine, 20);
  // A vintage of 0 prints nothing and adds no gap.
  if (label.vintage != 0)
    write(Font("Serif", 64, QFont::Normal, true), ink.title, QString::number(label.vintage), 40);
  write(Font("Sans", 28), ink.text, label.denomination, 0);
  // Painting is ended before the image is returned.
  painter.end();
  return image;
}

}  // namespace talvesco
