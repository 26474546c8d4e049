// TTitleButtonHeader: the title row of a TSortDBGrid, whose titles act as push
// buttons while title buttons are on.
//
// A left press on a title (not on a border between two, where it resizes the
// column as usual, and not the second press of a double click) starts
// tracking that column and shows it pressed; a press right of the last title
// beeps. While tracking, the title is shown pressed exactly when the pointer
// is over it; releasing over it clicks it, releasing anywhere else does
// nothing. Scrolling the grid ends the tracking without a click. The press
// neither moves the current record nor changes the selection.
//
// Titles are painted as buttons: the title colour framed with a one-pixel
// edge, raised, or sunken while shown pressed, with a pressed caption one
// pixel further right and down. No sort marker is drawn.
#pragma once

#include <QHeaderView>
#include <functional>

namespace talvesco {

class TTitleButtonHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit TTitleButtonHeader(QWidget* parent = nullptr);

  // Titles act as buttons only while this is on and the grid shows data.
  bool ButtonsActive() const { return buttonsActive_; }
  void setButtonsActive(bool value);
  bool Tracking() const { return tracking_; }
  // The column being tracked, or -1.
  int PressedSection() const { return tracking_ ? pressed_ : -1; }
  bool ShownPressed() const { return shownPressed_; }
  // Ends the tracking without a click (the grid scrolled).
  void CancelTracking();

  // A title was clicked: pressed and released over it while buttons are
  // active.
  using TTitleClickEvent = std::function<void(int section)>;
  TTitleClickEvent OnTitleClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  // The section under `pos` when the pointer is over the title row, else -1.
  int SectionUnder(const QPoint& pos) const;
  // Whether `pos` is on the border between two titles, where a press resizes.
  bool OnBorder(const QPoint& pos) const;
  void EndTracking();

  bool buttonsActive_ = false;
  bool tracking_ = false;
  int pressed_ = -1;
  bool shownPressed_ = false;
};

}  // namespace talvesco
