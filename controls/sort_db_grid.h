// TSortDBGrid: a data grid bound to a dataset through a data source, whose
// column titles act as push buttons (TitleButtons, OnTitleBtnClick) and whose
// cells can be coloured per record (OnGetCellParams).
//
// The grid is a QTableView over a TGridModel. Its vertical header is the
// record indicator (the current record, and whether it is edited or
// inserted); its horizontal header is a TTitleButtonHeader. The view's current
// row follows the dataset's current record, and moving the current row (keys,
// mouse) moves the dataset, leaving an edit as the dataset does: a changed
// record is posted, an unchanged one cancelled. Typing or F2 edits a cell in
// place; Esc closes the cell editor, and cancels the record's edit when
// nothing is left changed (a second Esc cancels a changed one). Insert adds a
// record before the current one, Ctrl+Delete deletes the current one (an
// empty grid beeps).
#pragma once

#include <QColor>
#include <QFont>
#include <QTableView>
#include <functional>
#include <vector>

#include "data/data_source.h"
#include "data/field.h"
#include "grid_column.h"

namespace talvesco {

class TGridModel;
class TTitleButtonHeader;

class TSortDBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TSortDBGrid(QWidget* parent = nullptr);
  ~TSortDBGrid() override;

  ruduv::TDataSource* DataSource() const;
  void setDataSource(ruduv::TDataSource* source);
  // The columns, in order; none: one per visible field.
  const std::vector<TGridColumn>& Columns() const;
  void setColumns(std::vector<TGridColumn> columns);
  // The field of a column (the first is 0), or null.
  ruduv::TField* ColumnField(int column) const;

  // Column titles act as push buttons (repaints the titles).
  bool TitleButtons() const { return titleButtons_; }
  void setTitleButtons(bool value);
  // A record inserted and left unchanged is cancelled when the focus leaves
  // the grid for another control.
  bool CancelOnExit() const { return cancelOnExit_; }
  void setCancelOnExit(bool value) { cancelOnExit_ = value; }
  // The current cell is highlighted also while the grid has no focus.
  bool AlwaysShowSelection() const { return alwaysShowSelection_; }
  void setAlwaysShowSelection(bool value);

  // Whether the cell is drawn highlighted.
  bool IsHighlighted(const QModelIndex& index) const;
  TGridModel& Model() const { return *model_; }
  TTitleButtonHeader& TitleHeader() const { return *header_; }

  using TTitleBtnClickEvent =
      std::function<void(TSortDBGrid& sender, int aCol, ruduv::TField* field)>;
  using TGetCellParamsEvent = std::function<void(TSortDBGrid& sender, ruduv::TField* field,
                                                 QFont& font, QColor& background, bool highlight)>;
  using TGetRowGreyedEvent = std::function<void(TSortDBGrid& sender, bool& greyed)>;

  // A title button was clicked: the column's index (the indicator is not a
  // column) and its field, null when it has none.
  TTitleBtnClickEvent OnTitleBtnClick;
  // Before each data cell is painted: the field of its column, the font to
  // draw with and the background to fill with (both may be changed), and
  // whether the cell is highlighted. Meanwhile the dataset's current-record
  // queries (UpdateStatus) answer for the cell's record.
  TGetCellParamsEvent OnGetCellParams;
  // Before each data cell is painted, as OnGetCellParams: whether its record
  // is drawn greyed (false at first), its text faint on its background, as a
  // record that is there but no longer counts (an empty lot).
  TGetRowGreyedEvent OnGetRowGreyed;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Puts the view's current cell on `row` (in the current column).
  void FollowCurrentRow(int row);
  // Writes the open cell editor's text into its field.
  void CommitEditor();
  void ApplyColumnWidths();
  void UpdateRowHeight();
  void UpdateTitleButtons();
  int DefaultColumnWidth(int column) const;

  TGridModel* model_;
  TTitleButtonHeader* header_;
  bool titleButtons_ = false;
  bool cancelOnExit_ = true;
  bool alwaysShowSelection_ = false;
  // The view's current cell is being put where the dataset is.
  bool following_ = false;
};

}  // namespace talvesco
