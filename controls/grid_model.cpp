/*
 * Presents a linked dataset as a Qt table model. Rows are records plus an optional new-record row;
 * the columns are shown_, and fields_ holds their bound fields in the same order. Link events lead
 * to three responses: Reset rebuilds everything (activation, layout, record set), FollowShape
 * turns changes in the record count and the new-record row into row insert and remove signals, and
 * RepaintRow refreshes the current row. data reads a cell through ReadRow, so the fields read that
 * row's record. Errors raised there go to paintErrors_, and the cell stays empty. reshaping_ stops
 * MoveToRow from moving the dataset while the rows are being reshaped.
 */
#include "grid_model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QScopedValueRollback>

#include "error_handler.h"
#include "text_convert.h"

namespace talvesco {
namespace {

Qt::Alignment FieldAlignment(const ruduv::TField* field) {
  // With no field, the cell is aligned left.
  if (field == nullptr) return Qt::AlignLeft;
  switch (field->Alignment()) {
    case ruduv::taRightJustify:
      return Qt::AlignRight;
    case ruduv::taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// The record indicator: a triangle on the current record, an I-beam while it
// is edited, a star while it is inserted.
QPixmap Indicator(ruduv::TDataSetState state) {
  // The pixmap is drawn at the screen's pixel ratio so it stays sharp, and it is transparent so
  // the header's background shows through.
  const qreal ratio = qApp->devicePixelRatio();
  QPixmap pixmap(QSize(9, 11) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The ink comes from the palette, so the indicator follows a dark palette.
  const QColor ink = QApplication::palette().color(QPalette::WindowText);
  switch (state) {
    case ruduv::dsEdit:
      painter.setPen(QPen(ink, 1.2));
      painter.drawLine(QPointF(4.5, 1), QPointF(4.5, 10));
      painter.drawLine(QPointF(2.5, 1), QPointF(6.5, 1));
      painter.drawLine(QPointF(2.5, 10), QPointF(6.5, 10));
      break;
    case ruduv::dsInsert:
      painter.setPen(QPen(ink, 1.4));
      painter.drawLine(QPointF(4.5, 2), QPointF(4.5, 9));
      painter.drawLine(QPointF(1.5, 3.5), QPointF(7.5, 7.5));
      painter.drawLine(QPointF(1.5, 7.5), QPointF(7.5, 3.5));
      break;
    default: {
      QPainterPath triangle;
      triangle.moveTo(2, 1.5);
      triangle.lineTo(7.5, 5.5);
      triangle.lineTo(2, 9.5);
      triangle.closeSubpath();
      painter.fillPath(triangle, ink);
      break;
    }
  }
  return pixmap;
}

}  // namespace

TGridModel::TGridModel(QObject* parent) : QAbstractTableModel(parent) {
  link_.OnActiveChange = [this] { Reset(); };
  link_.OnLayoutChange = [this] { Reset(); };
  link_.OnRecordSetChange = [this] { Reset(); };
  // A dataset change repaints every row. A scroll only moves the current row.
  link_.OnDataSetChange = [this] { FollowShape(true); };
  link_.OnDataSetScroll = [this](int /*distance*/) { FollowShape(false); };
  // A field change repaints only the current row.
  link_.OnRecordChange = [this](ruduv::TField* /*field*/) { RepaintRow(CurrentRow()); };
  link_.OnEditingChange = [this] {
    const int row = CurrentRow();
    // The current row's header is asked for again, so its indicator switches between triangle,
    // I-beam and star.
    if (row >= 0) emit headerDataChanged(Qt::Vertical, row, row);
  };
  // The link's request for pending values is passed on to OnUpdateData.
  link_.OnUpdateData = [this] { WantPendingValues(); };
  // Only an edit in progress has values to write: a cell editor left open
  // while browsing holds no change.
  link_.OnCheckBrowseMode = [this] {
    if (link_.Editing()) WantPendingValues();
  };
}

TGridModel::~TGridModel() = default;

ruduv::TDataSource* TGridModel::DataSource() const {
  return link_.DataSource();
}

void TGridModel::setDataSource(ruduv::TDataSource* source) {
  if (source == link_.DataSource()) return;
  link_.setDataSource(source);
  Reset();
}

ruduv::TDataSet* TGridModel::DataSet() const {
  return link_.DataSet();
}

bool TGridModel::Active() const {
  return link_.Active();
}

bool TGridModel::Editing() const {
  return link_.Editing();
}

void TGridModel::setColumns(std::vector<TGridColumn> columns) {
  // Equal columns cause no reset. Computed columns compare by identity.
  if (columns == columns_) return;
  columns_ = std::move(columns);
  Reset();
}

void TGridModel::BindColumns() {
  shown_.clear();
  fields_.clear();
  const ruduv::TDataSet* dataSet = DataSet();
  // Closing destroys the fields made at open: they are not shown meanwhile.
  const bool hasFields = dataSet != nullptr && (Active() || !dataSet->DefaultFields());
  if (columns_.empty()) {
    // When no columns are set, each visible field gets a column named after it.
    if (hasFields)
      for (ruduv::TField* field : dataSet->Fields())
        if (field->Visible()) shown_.push_back({field->FieldName()});
  } else {
    shown_ = columns_;
  }
  // fields_ runs parallel to shown_. Computed columns and unknown names get null, which leaves
  // their cells uneditable.
  for (const TGridColumn& column : shown_)
    fields_.push_back(hasFields && !column.computed ? dataSet->FindField(column.fieldName)
                                                    : nullptr);
}

ruduv::TField* TGridModel::ColumnField(int column) const {
  // An index out of range gives null, so callers need no range check.
  if (column < 0 || column >= static_cast<int>(fields_.size())) return nullptr;
  return fields_[static_cast<size_t>(column)];
}

bool TGridModel::ColumnEditable(int column) const {
  const ruduv::TField* field = ColumnField(column);
  // Blob fields are never edited in the grid.
  return Active() && !link_.ReadOnly() && field != nullptr && field->CanModify() &&
         !field->IsBlob();
}

TGridModel::TShape TGridModel::CurrentShape() const {
  if (!Active()) return {};
  const ruduv::TDataSet& dataSet = *DataSet();
  // A negative record count counts as zero rows.
  return {std::max(dataSet.RecordCount(), 0), dataSet.NewRecordRow()};
}

int TGridModel::CurrentRow() const {
  if (!Active()) return -1;
  const ruduv::TDataSet& dataSet = *DataSet();
  // newRow is the new record's row counted from 1, so its index is one less.
  if (dataSet.State() == ruduv::dsInsert && dataSet.NewRecordRow() > 0)
    return dataSet.NewRecordRow() - 1;
  if (dataSet.IsEmpty()) return -1;
  const int recNo = dataSet.RecNo();
  if (recNo < 1) return -1;
  // For example, with newRow 3, record 3 sits on row 3 and record 2 on row 1, because row 2
  // belongs to the new record.
  return recNo - 1 + (shape_.newRow > 0 && recNo >= shape_.newRow ? 1 : 0);
}

int TGridModel::RecNoOfRow(int row) const {
  const int newRow = shape_.newRow;
  // This is the inverse of CurrentRow. With newRow 3, rows 0, 1, 2 and 3 give records 1, 2, 0 and
  // 3; 0 means the new record, which has no RecNo.
  if (newRow == 0 || row < newRow - 1) return row + 1;
  return row == newRow - 1 ? 0 : row;
}

bool TGridModel::EditCurrent() {
  if (!Active()) return false;
  // Edit can fail quietly (an abort, a read-only table), so the state is read back from the link.
  if (!link_.Editing()) link_.Edit();
  return link_.Editing();
}

void TGridModel::MoveToRow(int row) {
  // Qt can move its current index while the model is being reset or reshaped; ignoring those moves
  // leaves the dataset where it is.
  if (!Active() || reshaping_ || row == CurrentRow()) return;
  const int recNo = RecNoOfRow(row);
  ruduv::TDataSet& dataSet = *DataSet();
  // Posting or cancelling the record being left does not renumber the others:
  // a new record goes to the end of the list, and a cancelled one leaves it.
  dataSet.CheckBrowseMode();
  // Row recNo 0 is the new record: the record being left is only checked, and the dataset does not
  // move.
  if (recNo > 0) dataSet.setRecNo(recNo);
  // Also when nothing moved (an abort in BeforeScroll): the grid goes back to
  // the current record.
  FollowShape(false);
}

void TGridModel::Reset() {
  paintErrors_.Forget();
  const QScopedValueRollback reshaping(reshaping_, true);
  // Binding the columns between begin and end means no view ever sees a column count that does not
  // match.
  beginResetModel();
  BindColumns();
  shape_ = CurrentShape();
  endResetModel();
  // The current row is taken after the reset, and OnColumnsBound runs before the row is announced.
  lastCurrentRow_ = CurrentRow();
  if (OnColumnsBound) OnColumnsBound();
  TellCurrentRow(lastCurrentRow_);
}

void TGridModel::FollowShape(bool repaint) {
  const TShape now = CurrentShape();
  const TShape before = shape_;
  if (now != before) {
    const QScopedValueRollback reshaping(reshaping_, true);
    // For example, before {10,0} and now {10,4} is an insert at row 3. Before {10,4} and now
    // {10,0} is a cancel that removes row 3. Before {10,4} and now {11,0} is a post. Before {10,0}
    // and now {9,0} is a delete, with the last current row inside the old rows.
    const bool inserted = before.newRow == 0 && now.newRow > 0 && now.records == before.records;
    const bool cancelled = before.newRow > 0 && now.newRow == 0 && now.records == before.records;
    const bool posted = before.newRow > 0 && now.newRow == 0 && now.records == before.records + 1;
    const bool deleted = before.newRow == 0 && now.newRow == 0 &&
                         now.records == before.records - 1 && lastCurrentRow_ >= 0 &&
                         lastCurrentRow_ < before.rows();
    if (inserted) {
      beginInsertRows({}, now.newRow - 1, now.newRow - 1);
      shape_ = now;
      endInsertRows();
    } else if (cancelled || posted || deleted) {
      const int gone = deleted ? lastCurrentRow_ : before.newRow - 1;
      beginRemoveRows({}, gone, gone);
      // The shape in between matches the row just removed, so Qt's row count stays consistent.
      shape_ = {before.records - (deleted ? 1 : 0), 0};
      endRemoveRows();
      if (posted) {
        // The posted record stands at the end until the next rebuild.
        beginInsertRows({}, before.records, before.records);
        shape_ = now;
        endInsertRows();
      }
    } else {
      // Any other change is treated as a full reset.
      beginResetModel();
      shape_ = now;
      endResetModel();
    }
  }
  // A repaint drops the recorded paint errors along with it.
  if (repaint) paintErrors_.Forget();
  if (repaint && shape_.rows() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(shape_.rows() - 1, columnCount() - 1));
  const int current = CurrentRow();
  // Both the old current row's header and the new one's are refreshed, so the indicator moves from
  // one to the other.
  for (const int row : {lastCurrentRow_, current})
    if (row >= 0 && row < shape_.rows()) emit headerDataChanged(Qt::Vertical, row, row);
  lastCurrentRow_ = current;
  TellCurrentRow(current);
}

void TGridModel::TellCurrentRow(int row) {
  if (OnCurrentRowChange) OnCurrentRowChange(row);
}

void TGridModel::WantPendingValues() {
  if (OnUpdateData) OnUpdateData();
}

void TGridModel::RepaintRow(int row) {
  paintErrors_.Forget();
  if (row < 0 || row >= shape_.rows() || columnCount() == 0) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shape_.rows();
}

int TGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QString TGridModel::ShownText(int column) const {
  // A computed column's text takes precedence over any field.
  if (const auto& computed = shown_[static_cast<size_t>(column)].computed) return (*computed)();
  const ruduv::TField* field = ColumnField(column);
  return field != nullptr ? ToQString(field->DisplayText()) : QString();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  const int column = index.column();
  ruduv::TField* field = ColumnField(column);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      // A column with neither a field nor a computation shows nothing.
      if (field == nullptr && !shown_[static_cast<size_t>(column)].computed) return {};
      QString text;
      const bool ok = paintErrors_.Guarded([&] {
        ReadRow(index.row(), [&] {
          // The edit role gives the field's Text, and the display role gives its DisplayText,
          // which can differ.
          text = role == Qt::EditRole && field != nullptr ? ToQString(field->Text())
                                                          : ShownText(column);
        });
      });
      // When reading fails, the cell gets an empty QVariant.
      return ok ? QVariant(text) : QVariant();
    }
    case Qt::TextAlignmentRole: {
      const auto& alignment = shown_[static_cast<size_t>(column)].alignment;
      return int((alignment ? *alignment : FieldAlignment(field)) | Qt::AlignVCenter);
    }
    default:
      return {};
  }
}

bool TGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the current row is written, because the field holds the dataset's current record.
  if (role != Qt::EditRole || index.row() != CurrentRow()) return false;
  ruduv::TField* field = ColumnField(index.column());
  if (field == nullptr) return false;
  std::string text;
  // Text with characters the table cannot store gets a beep and returns false, so setModelData
  // leaves the editor still modified.
  if (!FromQString(value.toString(), text)) {
    QApplication::beep();
    return false;
  }
  return Guarded([&] {
    // Unchanged text while browsing does not start an edit.
    if (!link_.Editing() && field->Text() == text) return;
    if (EditCurrent()) field->setAsString(text);
  });
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // Only the current row's vertical header shows the indicator.
    if (role != Qt::DecorationRole || section != CurrentRow()) return {};
    return Indicator(DataSet()->State());
  }
  if (section < 0 || section >= columnCount()) return {};
  const TGridColumn& column = shown_[static_cast<size_t>(section)];
  switch (role) {
    case Qt::DisplayRole: {
      if (column.title) return *column.title;
      const ruduv::TField* field = ColumnField(section);
      // Without a title, the header shows the field's display label, or else the column's name.
      return ToQString(field != nullptr ? field->DisplayLabel() : column.fieldName);
    }
    case Qt::TextAlignmentRole:
      return int(column.titleAlignment | Qt::AlignVCenter);
    default:
      return {};
  }
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Editable follows ColumnEditable: the dataset is active and not read-only, and the field
  // exists, can be modified and is not a blob.
  if (ColumnEditable(index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

}  // namespace talvesco
