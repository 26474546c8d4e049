/*
 * Makes the column titles of a horizontal header act as push buttons through four shared fields: a
 * left press on a title sets tracking_ and pressed_, each move sets shownPressed_ to whether the
 * pointer is still over that title, and the release clears all three through EndTracking and calls
 * OnTitleClick only when it happens over the same title. While buttonsActive_ is off, every mouse
 * event and every paint goes to QHeaderView unchanged. Turning the buttons off cancels any
 * tracking first. paintSection reads pressed_ and shownPressed_ to draw a title sunken or raised,
 * and each change of state repaints just the section it touches.
 */
#include "title_button_header.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace talvesco {

TTitleButtonHeader::TTitleButtonHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // With sections not clickable, QHeaderView takes no click of its own on a title; the clicks come
  // only from the overrides below.
  setSectionsClickable(false);
  setSectionsMovable(false);
  setHighlightSections(false);
}

void TTitleButtonHeader::setButtonsActive(bool value) {
  if (value == buttonsActive_) return;
  // Tracking is ended before the flag changes, because a tracking_ left on would keep taking later
  // moves and releases from the base header.
  if (!value) CancelTracking();
  buttonsActive_ = value;
  viewport()->update();
}

int TTitleButtonHeader::SectionUnder(const QPoint& pos) const {
  // The header keeps the mouse while pressed, so moves arrive from anywhere; logicalIndexAt looks
  // only along the row, and without this check a pointer below a title would still count as over
  // it.
  if (!viewport()->rect().contains(pos)) return -1;
  return logicalIndexAt(pos);
}

bool TTitleButtonHeader::OnBorder(const QPoint& pos) const {
  const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  // The border right of each title, for the titles that can be resized.
  for (int visual = 0; visual < count(); ++visual) {
    const int section = logicalIndex(visual);
    // Hidden titles and those whose resize mode is not Interactive are skipped, since a press at
    // their edge resizes nothing.
    if (isSectionHidden(section) || sectionResizeMode(section) != Interactive) continue;
    // The right edge in viewport coordinates, so scrolling is taken into account: a title at 100
    // that is 80 wide ends at 180, and with a grip margin of 4 any x from 176 to 184 is on its
    // border.
    const int right = sectionViewportPosition(section) + sectionSize(section);
    if (std::abs(pos.x() - right) <= grip) return true;
  }
  return false;
}

void TTitleButtonHeader::mousePressEvent(QMouseEvent* event) {
  // Other buttons, presses on a border and every press while the buttons are off go to the base
  // header, so resizing a column still works.
  if (!buttonsActive_ || event->button() != Qt::LeftButton || OnBorder(event->position().toPoint())) {
    QHeaderView::mousePressEvent(event);
    return;
  }
  const int section = SectionUnder(event->position().toPoint());
  // A press right of the last title beeps and starts no tracking; the base header is not called
  // either.
  if (section < 0) {
    QApplication::beep();
    return;
  }
  tracking_ = true;
  pressed_ = section;
  shownPressed_ = true;
  // The header keeps the mouse until the release, as every widget pressed.
  updateSection(section);
}

void TTitleButtonHeader::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking_) {
    QHeaderView::mouseMoveEvent(event);
    return;
  }
  const bool over = SectionUnder(event->position().toPoint()) == pressed_;
  // The title is repainted only when the pointer crosses its edge, not on every move.
  if (over == shownPressed_) return;
  shownPressed_ = over;
  updateSection(pressed_);
}

void TTitleButtonHeader::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_ || event->button() != Qt::LeftButton) {
    QHeaderView::mouseReleaseEvent(event);
    return;
  }
  // Saved before EndTracking resets pressed_ to -1.
  const int section = pressed_;
  const bool over = SectionUnder(event->position().toPoint()) == section;
  EndTracking();
  // The count check skips a section that no longer exists, since columns can go while the mouse is
  // held; nothing is called when no handler is set.
  if (over && section < count() && OnTitleClick) OnTitleClick(section);
}

void TTitleButtonHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click on a title is no new press: the first
  // click was the one click. On a border it fits the column, as usual.
  if (buttonsActive_ && !OnBorder(event->position().toPoint())) return;
  QHeaderView::mouseDoubleClickEvent(event);
}

void TTitleButtonHeader::CancelTracking() {
  // Without tracking there is nothing to end, and EndTracking would repaint section -1.
  if (tracking_) EndTracking();
}

void TTitleButtonHeader::EndTracking() {
  // Kept so that the section that was pressed is repainted raised after the reset.
  const int section = pressed_;
  tracking_ = false;
  shownPressed_ = false;
  pressed_ = -1;
  updateSection(section);
}

void TTitleButtonHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!buttonsActive_) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  // A title is drawn sunken only while it is tracked and the pointer is over it; leaving it while
  // still pressed draws it raised.
  const bool pressed = shownPressed_ && logicalIndex == pressed_;
  painter->save();
  painter->fillRect(rect, palette().button());
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  // The bottom and right sides first, then the top and left ones.
  painter->setPen(pressed ? light : dark);
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->setPen(pressed ? dark : light);
  painter->drawLine(rect.topLeft(), rect.topRight());
  painter->drawLine(rect.topLeft(), rect.bottomLeft());

  // One pixel in for the edge, then three more on each side: a title 80 pixels wide leaves a
  // caption 72 wide.
  QRect caption = rect.adjusted(1, 1, -1, -1).adjusted(3, 0, -3, 0);
  if (pressed) caption.translate(1, 1);
  const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
  // With no alignment in the model this is 0, and the caption is then only centred vertically.
  const int alignment = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt();
  painter->setFont(font());
  painter->setPen(palette().color(QPalette::ButtonText));
  painter->drawText(caption, alignment | Qt::AlignVCenter,
                    fontMetrics().elidedText(title, Qt::ElideRight, caption.width()));
  painter->restore();
}

}  // namespace talvesco
