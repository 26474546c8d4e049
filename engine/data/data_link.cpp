/*
 * Tracks how one link sees the dataset behind its data source: whether it is active and editing,
 * and which buffers of the dataset's window its rows cover, from firstRecord_ for up to
 * bufferCount_ rows. The data source calls DataEvent for each dataset event. DataEvent either
 * recomputes the state or re-anchors the rows with ClampFirst, then calls the matching virtual
 * notification. Row numbers handed out are offsets from firstRecord_ into the dataset's
 * activeRecord_ and recordCount_.
 */
#include "data/data_link.h"

#include <algorithm>

#include "data/data_source.h"
#include "data/dataset.h"

namespace ruduv {

TDataLink::~TDataLink() {
  if (dataSource_ != nullptr) dataSource_->RemoveDataLink(this);
}

void TDataLink::setDataSource(TDataSource* source) {
  if (source == dataSource_) return;
  if (dataSource_ != nullptr) dataSource_->RemoveDataLink(this);
  dataSource_ = source;
  if (dataSource_ != nullptr) dataSource_->AddDataLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const {
  return dataSource_ != nullptr ? dataSource_->DataSet() : nullptr;
}

void TDataLink::setBufferCount(int count) {
  // Values below 1 become 1, and the dataset resizes its window before ClampFirst reads its record
  // count.
  count = std::max(count, 1);
  if (count == bufferCount_) return;
  bufferCount_ = count;
  if (TDataSet* dataSet = DataSet()) dataSet->UpdateBufferCount();
  if (active_) firstRecord_ = ClampFirst(firstRecord_);
}

int TDataLink::ActiveRecord() const {
  if (!active_ || dataSource_->State() == dsSetKey) return 0;
  return DataSet()->activeRecord_ - firstRecord_;
}

void TDataLink::setActiveRecord(int row) {
  if (!active_ || dataSource_->State() == dsSetKey || row < 0 || row >= RecordCount()) return;
  DataSet()->activeRecord_ = firstRecord_ + row;
}

int TDataLink::RecordCount() const {
  if (!active_) return 0;
  if (dataSource_->State() == dsSetKey) return 1;
  return std::clamp(DataSet()->recordCount_ - firstRecord_, 0, bufferCount_);
}

bool TDataLink::Edit() {
  if (!readOnly_ && dataSource_ != nullptr) dataSource_->Edit();
  return editing_;
}

void TDataLink::UpdateRecord() {
  updating_ = true;
  // updating_ is reset however UpdateData ends; otherwise the link would stop hearing record
  // changes.
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TDataLink::UpdateState() {
  const TDataSetState state = dataSource_ != nullptr ? dataSource_->State() : dsInactive;
  const bool active = state != dsInactive;
  if (active != active_) {
    active_ = active;
    firstRecord_ = active ? ClampFirst(firstRecord_) : 0;
    ActiveChanged();
  }
  const bool editing = state == dsEdit || state == dsInsert || state == dsSetKey;
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

// low keeps the active record at or above the last row, and high keeps it at or below the first
// row while filling every row when the window has enough records. With 3 rows, 10 buffered records
// and active record 7, low is 5 and high is 7, so a first row of 2 becomes 5.
int TDataLink::ClampFirst(int first) const {
  const TDataSet& dataSet = *DataSet();
  const int active = dataSet.activeRecord_;
  const int low = std::max(0, active - bufferCount_ + 1);
  const int high = std::max(low, std::min(active, dataSet.recordCount_ - bufferCount_));
  return std::clamp(first, low, high);
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deRecordSetChange:
    case deLayoutChange: {
      int distance = 0;
      if (dataSource_->State() != dsSetKey) {
        // First keep the rows on their records, then bring the active one in.
        const int first = firstRecord_ + static_cast<int>(info);
        firstRecord_ = ClampFirst(first);
        // distance is how many records ClampFirst moved the rows beyond keeping them on their
        // records; in set-key state the rows stay put and it is 0.
        distance = firstRecord_ - first;
      }
      if (event == deDataSetChange)
        DataSetChanged();
      else if (event == deDataSetScroll)
        DataSetScrolled(distance);
      else if (event == deRecordSetChange)
        RecordSetChanged();
      else
        LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField**>(info));
      break;
    default:
      break;
  }
}

}  // namespace ruduv
