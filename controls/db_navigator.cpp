/*
 * One TButton is built per TNavigateBtn in enum order, and only those in visibleButtons_ are
 * shown. The link's active, data set and editing events make UpdateButtons recompute which buttons
 * are enabled. A click and Space or Enter on the marked button both end in BtnClick, which runs
 * the dataset action inside Guarded. The keyboard mark is an index kept on a visible button by
 * MoveMark. Only the marked button draws a dotted frame, and only while the navigator has the
 * focus, so SetMarked and the focus events repaint the buttons involved.
 */
#include "db_navigator.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "base/dialogs.h"
#include "data/data_link.h"
#include "data/dataset.h"
#include "error_handler.h"
#include "navigator_pictures.h"

namespace talvesco {
namespace {

constexpr const char* kDeleteQuestion = "Delete record?";

// Both tables are indexed by TNavigateBtn, so their order must match the enum's.
const std::array<const char*, kNavigateBtnCount> kButtonNames = {
    "First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"};

const std::array<const char*, kNavigateBtnCount> kDefaultHints = {
    "First record",  "Prior record", "Next record", "Last record", "Insert record",
    "Delete record", "Edit record",  "Post edit",   "Cancel edit", "Refresh data"};

}  // namespace

// A button that never takes the focus, and shows the navigator's mark.
class TDBNavigator::TButton : public QToolButton {
 public:
  TButton(TDBNavigator& navigator, TNavigateBtn kind)
      : QToolButton(&navigator), navigator_(navigator), kind_(kind) {
    setObjectName(kButtonNames[kind]);
    setIcon(NavigatorPicture(kind));
    setIconSize(QSize(16, 16));
    // Without focus, the buttons leave the navigator as the single tab stop, and a click leaves
    // the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(QSize(20, 20));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QToolButton::paintEvent(event);
    if (!navigator_.hasFocus() || navigator_.Marked() != kind_) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    // The frame is inset three pixels on the left and top and four on the right and bottom,
    // because QRect's right and bottom edges lie one pixel inside the widget.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }

 private:
  TDBNavigator& navigator_;
  TNavigateBtn kind_;
};

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent),
      visibleButtons_(
          {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel}) {
  // The buttons follow the dataset's moves, state and records.
  link_.OnActiveChange = [this] { UpdateButtons(); };
  link_.OnDataSetChange = [this] { UpdateButtons(); };
  link_.OnEditingChange = [this] { UpdateButtons(); };
  setFocusPolicy(Qt::TabFocus);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    const auto kind = static_cast<TNavigateBtn>(i);
    auto* button = new TButton(*this, kind);
    buttons_[i] = button;
    layout->addWidget(button);
    button->setVisible(visibleButtons_.Contains(kind));
    connect(button, &QAbstractButton::clicked, this, [this, kind] { BtnClick(kind); });
  }
  // With no data source yet, UpdateButtons disables every button.
  ShowHints();
  UpdateButtons();
}

TDBNavigator::~TDBNavigator() = default;

ruduv::TDataSource* TDBNavigator::DataSource() const {
  return link_.DataSource();
}

void TDBNavigator::setDataSource(ruduv::TDataSource* source) {
  if (source == link_.DataSource()) return;
  link_.setDataSource(source);
  UpdateButtons();
}

void TDBNavigator::setVisibleButtons(TNavButtonSet buttons) {
  if (buttons == visibleButtons_) return;
  visibleButtons_ = buttons;
  for (int i = 0; i < kNavigateBtnCount; ++i)
    buttons_[i]->setVisible(buttons.Contains(static_cast<TNavigateBtn>(i)));
  // A hidden mark moves right to the next visible button, or, with none to the right, to the first
  // visible one.
  if (!buttons.Contains(marked_)) MoveMark(1);
}

void TDBNavigator::setHints(const QStringList& hints) {
  if (hints == hints_) return;
  hints_ = hints;
  ShowHints();
}

void TDBNavigator::ShowHints() {
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    // A list shorter than the button count leaves the remaining buttons on their defaults; entries
    // beyond the count are ignored.
    const bool given = i < hints_.size() && !hints_[i].isEmpty();
    buttons_[i]->setToolTip(given ? hints_[i] : QString::fromLatin1(kDefaultHints[i]));
  }
}

QAbstractButton* TDBNavigator::Button(TNavigateBtn button) const {
  return buttons_[button];
}

void TDBNavigator::UpdateButtons() {
  std::array<bool, kNavigateBtnCount> enabled{};
  if (link_.Active()) {
    const ruduv::TDataSet& dataSet = *link_.DataSet();
    const bool editing = link_.Editing();
    const bool canModify = dataSet.CanModify() && !link_.ReadOnly();
    // Both BOF and EOF hold only when there is no record, which turns delete and edit off.
    const bool hasRecord = !(dataSet.Bof() && dataSet.Eof());
    // BOF and EOF come only with a move tried past the end; the record number
    // tells the first and the last record too (a new record has none).
    const int recNo = dataSet.RecNo();
    // For example, on record 1 of 5, RecNo is 1, so first and prior are off; on record 5, RecNo
    // equals RecordCount, so next and last are off. A new record's RecNo is not positive, so only
    // BOF and EOF decide there.
    const bool atFirst = dataSet.Bof() || recNo == 1;
    const bool atLast = dataSet.Eof() || (recNo > 0 && recNo == dataSet.RecordCount());
    enabled[nbFirst] = enabled[nbPrior] = !atFirst;
    enabled[nbNext] = enabled[nbLast] = !atLast;
    enabled[nbInsert] = canModify;
    enabled[nbDelete] = canModify && hasRecord;
    enabled[nbEdit] = canModify && hasRecord && !editing;
    enabled[nbPost] = enabled[nbCancel] = canModify && editing;
    enabled[nbRefresh] = true;
  }
  // While the link is inactive, every entry keeps its value-initialized false, so all buttons end
  // up disabled.
  for (int i = 0; i < kNavigateBtnCount; ++i) buttons_[i]->setEnabled(enabled[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
  // BtnClick is public, so it checks the link itself rather than relying on the buttons being
  // disabled.
  Guarded([&] {
    if (!link_.Active()) return;
    ruduv::TDataSet& dataSet = *link_.DataSet();
    switch (button) {
      case nbFirst:
        dataSet.First();
        break;
      case nbPrior:
        dataSet.Prior();
        break;
      case nbNext:
        dataSet.Next();
        break;
      case nbLast:
        dataSet.Last();
        break;
      case nbInsert:
        dataSet.Insert();
        break;
      case nbDelete:
        // A declined confirmation returns from the lambda without deleting.
        if (confirmDelete_ && !ruduv::Dialogs().Confirm(kDeleteQuestion)) return;
        dataSet.Delete();
        break;
      case nbEdit:
        dataSet.Edit();
        break;
      case nbPost:
        dataSet.Post();
        break;
      case nbCancel:
        dataSet.Cancel();
        break;
      case nbRefresh:
        dataSet.Refresh();
        break;
    }
  });
}

void TDBNavigator::MoveMark(int step) {
  // The step is -1 or 1, and the search stops at either end without wrapping, so Left on First
  // leaves the mark on First.
  for (int i = marked_ + step; i >= 0 && i < kNavigateBtnCount; i += step) {
    const auto kind = static_cast<TNavigateBtn>(i);
    if (visibleButtons_.Contains(kind)) {
      SetMarked(kind);
      return;
    }
  }
  // Nothing visible that way: the mark takes the first visible button (when
  // its own was hidden).
  if (visibleButtons_.Contains(marked_)) return;
  for (int i = 0; i < kNavigateBtnCount; ++i)
    if (visibleButtons_.Contains(static_cast<TNavigateBtn>(i))) {
      SetMarked(static_cast<TNavigateBtn>(i));
      return;
    }
}

void TDBNavigator::SetMarked(TNavigateBtn button) {
  buttons_[marked_]->update();
  marked_ = button;
  buttons_[marked_]->update();
}

void TDBNavigator::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      MoveMark(-1);
      break;
    case Qt::Key_Right:
      MoveMark(1);
      break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A hidden or disabled marked button is not pressed, though the key is still accepted.
      if (visibleButtons_.Contains(marked_) && buttons_[marked_]->isEnabled())
        buttons_[marked_]->click();
      break;
    default:
      QWidget::keyPressEvent(event);
      // Returning skips the accept, so the base class ignores the key and the parent widget can
      // take it.
      return;
  }
  event->accept();
}

void TDBNavigator::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Gaining or losing the focus shows or hides the marked button's frame, so that button is
  // repainted.
  buttons_[marked_]->update();
}

void TDBNavigator::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  buttons_[marked_]->update();
}

}  // namespace talvesco
