/*
 * Wires a QTableView to a TGridModel and a TTitleButtonHeader, and keeps the view's current cell
 * and the dataset's current record together in both directions. The model reports the dataset's
 * row through OnCurrentRowChange, which FollowCurrentRow turns into the view's current index; a
 * current index the user changes reaches currentChanged instead, which moves the dataset with
 * MoveToRow. Keys and focus changes act on the dataset directly, each call wrapped in Guarded.
 */
#include "sort_db_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "error_handler.h"
#include "grid_cell_delegate.h"
#include "grid_model.h"
#include "title_button_header.h"

namespace talvesco {
namespace {

// The width of the record indicator.
constexpr int kIndicatorWidth = 12;

}  // namespace

TSortDBGrid::TSortDBGrid(QWidget* parent)
    : QTableView(parent), model_(new TGridModel(this)), header_(new TTitleButtonHeader(this)) {
  setHorizontalHeader(header_);
  setModel(model_);
  setItemDelegate(new TGridCellDelegate(*this));
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  // Any key starts typing into the cell, the edit key (F2) opens it, and so does a double click.
  setEditTriggers(AnyKeyPressed | EditKeyPressed | DoubleClicked);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  header_->setSectionResizeMode(QHeaderView::Interactive);
  header_->setStretchLastSection(false);
  QHeaderView* indicator = verticalHeader();
  indicator->setSectionResizeMode(QHeaderView::Fixed);
  indicator->setSectionsClickable(false);
  indicator->setDefaultAlignment(Qt::AlignCenter);
  // The indicator is a fixed-width, unclickable vertical header: it shows each row's record state
  // rather than selecting rows.
  indicator->setFixedWidth(kIndicatorWidth);
  UpdateRowHeight();

  model_->OnCurrentRowChange = [this](int row) { FollowCurrentRow(row); };
  // Before the dataset reads its fields, an open cell editor's text is written into them.
  model_->OnUpdateData = [this] { CommitEditor(); };
  model_->OnColumnsBound = [this] {
    // New fields mean new widths, and whether the titles act as buttons depends on the dataset
    // being open.
    ApplyColumnWidths();
    UpdateTitleButtons();
  };
  header_->OnTitleClick = [this](int column) {
    if (OnTitleBtnClick) Guarded([&] { OnTitleBtnClick(*this, column, ColumnField(column)); });
  };
  // Scrolling ends the tracking of a pressed title.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, header_, &TTitleButtonHeader::CancelTracking);
}

TSortDBGrid::~TSortDBGrid() = default;

ruduv::TDataSource* TSortDBGrid::DataSource() const {
  return model_->DataSource();
}

void TSortDBGrid::setDataSource(ruduv::TDataSource* source) {
  model_->setDataSource(source);
}

const std::vector<TGridColumn>& TSortDBGrid::Columns() const {
  return model_->Columns();
}

void TSortDBGrid::setColumns(std::vector<TGridColumn> columns) {
  model_->setColumns(std::move(columns));
}

ruduv::TField* TSortDBGrid::ColumnField(int column) const {
  return model_->ColumnField(column);
}

void TSortDBGrid::setTitleButtons(bool value) {
  if (value == titleButtons_) return;
  titleButtons_ = value;
  UpdateTitleButtons();
}

void TSortDBGrid::UpdateTitleButtons() {
  // The titles act as buttons only while the flag is set and the dataset is open.
  header_->setButtonsActive(titleButtons_ && model_->Active());
}

void TSortDBGrid::setAlwaysShowSelection(bool value) {
  if (value == alwaysShowSelection_) return;
  alwaysShowSelection_ = value;
  viewport()->update();
}

bool TSortDBGrid::IsHighlighted(const QModelIndex& index) const {
  return index == currentIndex() && (hasFocus() || alwaysShowSelection_);
}

int TSortDBGrid::DefaultColumnWidth(int column) const {
  // Room for as many digits as the field holds characters, and for the title.
  const QFontMetrics metrics = fontMetrics();
  const ruduv::TField* field = ColumnField(column);
  // Example: a string field of size 60 is capped at 40 characters; with a '0' 7 pixels wide that
  // gives 288, which beats a 40-pixel title plus 12. A non-string field gets 10 characters, 78
  // pixels.
  const int characters = field != nullptr && field->DataType() == ruduv::TDataType::String
                             ? std::min(field->Size(), 40)
                             : 10;
  const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  return std::max(characters * metrics.horizontalAdvance(QLatin1Char('0')) + 8,
                  header_->fontMetrics().horizontalAdvance(title) + 12);
}

void TSortDBGrid::ApplyColumnWidths() {
  const std::vector<TGridColumn>& columns = model_->Columns();
  for (int column = 0; column < model_->columnCount(); ++column) {
    // Columns may be empty (one column per visible field) or give no width; such columns get
    // DefaultColumnWidth.
    const auto given = static_cast<size_t>(column) < columns.size()
                           ? columns[static_cast<size_t>(column)].width
                           : std::nullopt;
    header_->resizeSection(column, given ? *given : DefaultColumnWidth(column));
  }
}

void TSortDBGrid::UpdateRowHeight() {
  const int height = fontMetrics().height() + 4;
  verticalHeader()->setMinimumSectionSize(height);
  verticalHeader()->setDefaultSectionSize(height);
}

void TSortDBGrid::FollowCurrentRow(int row) {
  // following_ tells currentChanged that this move comes from the dataset and must not be sent
  // back to it.
  following_ = true;
  if (row < 0) {
    selectionModel()->clearCurrentIndex();
  } else {
    // The column is kept across rows: -1, when there was no current cell, becomes 0, and a column
    // past the last becomes the last.
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex cell = model_->index(row, std::min(column, model_->columnCount() - 1));
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell);
  }
  following_ = false;
}

void TSortDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The view writes an open editor's text into its field first.
  QTableView::currentChanged(current, previous);
  // The highlight moves with the current cell, so the old and the new one are repainted.
  viewport()->update();
  // A change of column within the current record, or one made by FollowCurrentRow, leaves the
  // dataset where it is.
  if (following_ || !current.isValid() || current.row() == model_->CurrentRow()) return;
  // When the move fails, for example because the modified record cannot be posted, Guarded reports
  // false and the view goes back to the dataset's row.
  if (!Guarded([&] { model_->MoveToRow(current.row()); })) FollowCurrentRow(model_->CurrentRow());
}

void TSortDBGrid::CommitEditor() {
  if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
}

void TSortDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  // Esc in the cell: a record left with no change goes back to browsing.
  if (hint == QAbstractItemDelegate::RevertModelCache && model_->Editing() &&
      !model_->DataSet()->Modified())
    Guarded([&] { model_->DataSet()->Cancel(); });
}

void TSortDBGrid::keyPressEvent(QKeyEvent* event) {
  ruduv::TDataSet* dataSet = model_->Active() ? model_->DataSet() : nullptr;
  // Only while no cell editor is open: otherwise the editor gets these keys, and Esc closes it
  // through closeEditor.
  if (dataSet != nullptr && state() != EditingState) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The second Esc: with no editor open, an edit or insert is cancelled even when the record is
    // modified.
    if (event->key() == Qt::Key_Escape && model_->Editing()) {
      Guarded([&] { dataSet->Cancel(); });
      return;
    }
    const bool insert = event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier;
    const bool remove = event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier;
    // A dataset that cannot change refuses with a beep, as a read-only cell
    // does; so does an empty one asked to delete.
    const bool nothingToDelete = dataSet->State() == ruduv::dsBrowse && dataSet->IsEmpty();
    if (((insert || remove) && !dataSet->CanModify()) || (remove && nothingToDelete)) {
      QApplication::beep();
      return;
    }
    if (insert) {
      Guarded([&] { dataSet->Insert(); });
      return;
    }
    if (remove) {
      Guarded([&] { dataSet->Delete(); });
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

void TSortDBGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // Repainted because the highlight depends on the focus unless AlwaysShowSelection is set.
  viewport()->update();
  // Leaving for another control of the window, not for a cell editor, a
  // dialog or another window.
  const QWidget* next = QApplication::focusWidget();
  const bool toAnotherControl = next != nullptr && !isAncestorOf(next) && next->window() == window() &&
                                event->reason() != Qt::PopupFocusReason &&
                                event->reason() != Qt::ActiveWindowFocusReason;
  if (!cancelOnExit_ || !toAnotherControl || !model_->Active()) return;
  ruduv::TDataSet& dataSet = *model_->DataSet();
  // Only an unmodified insert is cancelled; an edit of an existing record is left as it is.
  if (dataSet.State() == ruduv::dsInsert && !dataSet.Modified()) Guarded([&] { dataSet.Cancel(); });
}

void TSortDBGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateRowHeight();
}

}  // namespace talvesco
