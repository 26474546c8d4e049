// TDBNavigator: a row of buttons that move through a dataset and edit it
// (first, prior, next, last, insert, delete, edit, post, cancel, and refresh
// when chosen). Each button is enabled when its action makes sense: first and
// prior off on the first record, next and last off on the last, insert while
// the dataset can be modified, delete and edit while it has a record (edit
// while browsing), post and cancel only while editing or inserting, and
// everything off while the data source has no open dataset. Delete asks for a
// confirmation first unless ConfirmDelete is off.
//
// For the keyboard the navigator is one tab stop: its buttons take no focus;
// Left and Right move a mark between the visible buttons, and Space or Enter
// presses the marked one.
#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <array>

#include "data/data_source.h"
#include "dataset_link.h"
#include "navigate_button.h"

namespace talvesco {

class TDBNavigator : public QWidget {
  Q_OBJECT
 public:
  explicit TDBNavigator(QWidget* parent = nullptr);
  ~TDBNavigator() override;

  ruduv::TDataSource* DataSource() const;
  void setDataSource(ruduv::TDataSource* source);
  // Every button but refresh, unless chosen otherwise.
  TNavButtonSet VisibleButtons() const { return visibleButtons_; }
  void setVisibleButtons(TNavButtonSet buttons);
  // The tooltips, one per button in button order; a missing or empty one
  // leaves the button's English default.
  QStringList Hints() const { return hints_; }
  void setHints(const QStringList& hints);
  bool ConfirmDelete() const { return confirmDelete_; }
  void setConfirmDelete(bool value) { confirmDelete_ = value; }

  QAbstractButton* Button(TNavigateBtn button) const;
  // Does what the button does, as a click on it would.
  void BtnClick(TNavigateBtn button);
  // The button that Space or Enter presses while the navigator has the focus.
  TNavigateBtn Marked() const { return marked_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  class TButton;

  void UpdateButtons();
  // Each button's hint: the given one, or the button's own.
  void ShowHints();
  void MoveMark(int step);
  void SetMarked(TNavigateBtn button);

  TDataSetLink link_;
  std::array<TButton*, kNavigateBtnCount> buttons_{};
  TNavButtonSet visibleButtons_;
  QStringList hints_;
  bool confirmDelete_ = true;
  TNavigateBtn marked_ = nbFirst;
};

}  // namespace talvesco
