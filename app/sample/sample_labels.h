// Wine labels drawn for the sample cellar with QPainter: made-up makers on
// made-up designs, so that the sample carries label pictures of its own.
// Drawing text needs a QGuiApplication.
#pragma once

#include <QImage>
#include <QString>

namespace talvesco {

enum TLabelStyle {
  lsClassic,    // cream paper, a double frame and a serif title
  lsVolcano,    // black, a red mountain under a pale sky
  lsSparkling,  // pale green with rising bubbles
  lsSun,        // amber and gold, a low sun over the sea
};

struct TSampleLabel {
  TLabelStyle style;
  QString wine;          // the title, as the card names the wine
  int vintage;           // 0: none printed
  QString maker;         // the cellar that made it
  QString denomination;  // "Denominazione di Origine Controllata"...
};

// The label, 900 x 1200 pixels.
QImage DrawSampleLabel(const TSampleLabel& label);

}  // namespace talvesco
