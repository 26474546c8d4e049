// TDataLink: how a control (or a detail dataset) follows a dataset through a
// data source. The link sees BufferCount rows of the dataset's window, from
// its first row on; the dataset's window is as large as the largest link asks.
// Subclasses override the notifications they need.
//
// Rows: RecordCount() rows are readable; setting ActiveRecord to a row makes
// that row's record the dataset's active record, so that the fields read it (a
// grid does so for each row it paints and puts the active record back). The
// link's rows always include the dataset's active record, and keep their
// records when the window's buffers move; DataSetScrolled reports by how many
// records the rows moved.
#pragma once

#include <cstdint>

#include "data/dataset_types.h"

namespace ruduv {

class TDataSet;
class TDataSource;
class TField;

class TDataLink {
 public:
  TDataLink() = default;
  // Leaves its data source (without notifications: the object is going away).
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }
  void setDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  // The data source has an open dataset (and is enabled).
  bool Active() const { return active_; }
  // The dataset is in edit, insert or set-key state.
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool value) { readOnly_ = value; }
  int BufferCount() const { return bufferCount_; }
  // At least 1.
  void setBufferCount(int count);
  int ActiveRecord() const;
  // Makes row `row` (0 .. RecordCount()-1) the dataset's active record; other
  // values are ignored.
  void setActiveRecord(int row);
  int RecordCount() const;
  // Asks the data source to edit (unless read-only); true when editing.
  bool Edit();
  // Runs UpdateData; notifications of the record changes it makes are not
  // passed back to this link.
  void UpdateRecord();
  // The dataset that follows this link as a detail, for the data sources' walk
  // over master-detail chains; none for a control's link.
  virtual TDataSet* DetailDataSet() const { return nullptr; }

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
  // The records were replaced or reordered as a whole: a view that maps its
  // rows to record numbers starts again.
  virtual void RecordSetChanged() { DataSetChanged(); }
  virtual void EditingChanged() {}
  // `field` points at the field to focus; a control that takes the focus sets
  // it to null so that no other control does.
  virtual void FocusControl(TField** /*field*/) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  // A field of the active record changed, or the whole record (null).
  virtual void RecordChanged(TField* /*field*/) {}
  // Write the control's pending value into the field.
  virtual void UpdateData() {}

 private:
  friend class TDataSource;
  friend class TDataSet;

  void DataEvent(TDataEvent event, intptr_t info);
  void UpdateState();
  // The first row closest to `first` whose rows hold the active record and as
  // many records of the window as possible.
  int ClampFirst(int first) const;

  TDataSource* dataSource_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
  int bufferCount_ = 1;
  int firstRecord_ = 0;  // the window row of this link's first row
};

}  // namespace ruduv
