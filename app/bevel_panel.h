// TBevelPanel: a panel framed as the catalogue's panels are: an outer bevel,
// a border of the face colour, and an inner bevel, each one pixel wide and
// raised, lowered or absent. Its children sit at fixed places inside it.
#pragma once

#include <QWidget>

namespace talvesco {

enum class TBevel { None, Raised, Lowered };

class TBevelPanel : public QWidget {
  Q_OBJECT
 public:
  TBevelPanel(TBevel outer, TBevel inner, int borderWidth, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBevel outer_;
  TBevel inner_;
  int borderWidth_;
};

}  // namespace talvesco
