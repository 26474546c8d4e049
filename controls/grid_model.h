// TGridModel: the table model of a TSortDBGrid, a thin adapter over a dataset
// that it follows through a data link.
//
// Rows are the dataset's records in its order, and while a record is inserted
// one more row stands where the new record does (TDataSet::NewRecordRow). A
// cell is read through a row view of its record (TDataSet::TRowView): nothing
// moves, nothing is posted, no event is raised, and a screen of rows costs the
// same at the top and at the end of a million records. The current record's
// row reads the dataset's active record instead, so that an edit in progress
// shows.
//
// The model resets when the records are replaced or reordered (a new order,
// filter or range, a refresh) and when the dataset opens, closes or changes
// its fields; an inserted, posted, cancelled or deleted record inserts or
// removes its row; any other change repaints. After each, OnCurrentRowChange
// tells the grid where the dataset's current record is.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <utility>
#include <vector>

#include "data/data_source.h"
#include "data/dataset.h"
#include "dataset_link.h"
#include "deferred_errors.h"
#include "grid_column.h"

namespace talvesco {

class TGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TGridModel(QObject* parent = nullptr);
  ~TGridModel() override;

  ruduv::TDataSource* DataSource() const;
  void setDataSource(ruduv::TDataSource* source);
  // The data source's dataset, open or not; null without one.
  ruduv::TDataSet* DataSet() const;
  // The data source has an open dataset.
  bool Active() const;
  // Editing or inserting.
  bool Editing() const;

  // The columns; none: one per visible field of the dataset.
  const std::vector<TGridColumn>& Columns() const { return columns_; }
  void setColumns(std::vector<TGridColumn> columns);
  // The field a column shows (null for none or a name the dataset lacks).
  ruduv::TField* ColumnField(int column) const;
  // What a column shows of the row being read (inside ReadRow): its computed
  // text, or its field's display text; empty for no field.
  QString ShownText(int column) const;
  // Whether the cells of a column can be edited now.
  bool ColumnEditable(int column) const;

  // The row of the dataset's current record; -1 for none.
  int CurrentRow() const;
  // The record number a row shows; 0 for the new record's row.
  int RecNoOfRow(int row) const;
  // Runs `read` while the fields show the record of `row`; false, without
  // running it, when the row shows no record.
  template <class Read>
  bool ReadRow(int row, Read&& read) const {
    if (row < 0 || row >= shape_.rows()) return false;
    if (row == CurrentRow()) {
      read();
      return true;
    }
    ruduv::TDataSet::TRowView view(*DataSet(), RecNoOfRow(row));
    if (view.Valid()) read();
    return view.Valid();
  }

  // Runs work done while a cell is painted: an error it raises is shown after
  // the paint, once (deferred_errors.h), as the errors of `data` are.
  template <class Work>
  bool GuardedPainting(Work&& work) const {
    return paintErrors_.Guarded(std::forward<Work>(work));
  }

  // Starts editing the current record (through the data source's AutoEdit);
  // true when it is being edited.
  bool EditCurrent();
  // Moves the dataset to the record of `row`, leaving an edit as the dataset
  // does (a modified record is posted, an unmodified one cancelled). Nothing
  // moves while the model is telling the view of changed rows: the view's
  // current row then moves with them, not the user.
  void MoveToRow(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Writes a cell of the current record into its field (Windows-1252).
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  using TNotifyEvent = std::function<void()>;
  using TRowEvent = std::function<void(int row)>;
  // After every change: the row of the dataset's current record (-1 for none).
  TRowEvent OnCurrentRowChange;
  // The dataset asks for the values the user has typed but not yet written.
  TNotifyEvent OnUpdateData;
  // The columns were bound to fields anew.
  TNotifyEvent OnColumnsBound;

 private:
  // The rows and the new record's row (0 for none) the view was last told of.
  struct TShape {
    int records = 0;
    int newRow = 0;
    int rows() const { return records + (newRow > 0 ? 1 : 0); }
    bool operator==(const TShape&) const = default;
  };
  TShape CurrentShape() const;
  void Reset();
  // Tells the view how the rows changed since it was last told, where the
  // current record is, and with `repaint` that every row may show new values.
  void FollowShape(bool repaint);
  void RepaintRow(int row);
  void TellCurrentRow(int row);
  void WantPendingValues();
  void BindColumns();

  TDataSetLink link_;
  std::vector<TGridColumn> columns_;
  // The columns shown: the given ones, or one per visible field.
  std::vector<TGridColumn> shown_;
  std::vector<ruduv::TField*> fields_;
  TShape shape_;
  // The current record's row when the view was last told, for a deletion.
  int lastCurrentRow_ = -1;
  // The view is being told of changed rows.
  bool reshaping_ = false;
  // The errors of painting and of `data`, forgotten when the rows change.
  mutable TDeferredErrors paintErrors_{*this};
};

}  // namespace talvesco
