/*
 * Connects one dataset to its links. setDataSet, DataSetDestroyed and setEnabled change what the
 * source sees, and UpdateState derives the links' state from them: inactive when disabled or
 * without a dataset. Links are told only when that state changes. DataEvent passes each dataset
 * event to every link, then fires OnDataChange or OnUpdateData.
 */
#include "data/data_source.h"

#include <algorithm>

#include "base/errors.h"
#include "base/messages.h"
#include "data/data_link.h"
#include "data/dataset.h"

namespace ruduv {

TDataSource::TDataSource(std::string name) : TComponent(std::move(name)) {}

TDataSource::~TDataSource() {
  if (dataSet_ != nullptr) dataSet_->RemoveDataSource(this);
  // The links are taken out before they are told. Each loses its source pointer, so its own
  // destructor does not call back into this destroyed object.
  const std::vector<TDataLink*> links = std::move(links_);
  links_.clear();
  for (TDataLink* link : links) {
    link->dataSource_ = nullptr;
    link->UpdateState();
  }
}

void TDataSource::setDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // The check comes before anything changes, so a circular link leaves the old dataset attached.
  if (dataSet != nullptr && IsLinkedTo(dataSet)) RaiseError(Name(), msg::kCircularDataLink);
  if (dataSet_ != nullptr) dataSet_->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_ != nullptr) dataSet_->AddDataSource(this);
  UpdateState();
}

void TDataSource::DataSetDestroyed() {
  dataSet_ = nullptr;
  UpdateState();
}

void TDataSource::setEnabled(bool value) {
  enabled_ = value;
  UpdateState();
}

void TDataSource::Edit() {
  if (autoEdit_ && state_ == dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* dataSet) const {
  for (const TDataLink* link : links_) {
    const TDataSet* detail = link->DetailDataSet();
    if (detail == nullptr) continue;
    if (detail == dataSet) return true;
    for (const TDataSource* source : detail->DataSources())
      if (source->IsLinkedTo(dataSet)) return true;
  }
  return false;
}

void TDataSource::UpdateState() {
  const TDataSetState state = enabled_ && dataSet_ != nullptr ? dataSet_->State() : dsInactive;
  if (state == state_) return;
  state_ = state;
  // Links are walked over a copy, so a notification that adds or removes links does not disturb
  // the loop.
  const std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links) link->UpdateState();
  if (OnStateChange) OnStateChange(*this);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (state_ == dsInactive) return;
  const std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links) link->DataEvent(event, info);
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (OnDataChange) OnDataChange(*this, reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deRecordSetChange:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default:
      break;
  }
}

// The dataset sizes its window by the largest BufferCount, so it recounts on each added or removed
// link.
void TDataSource::AddDataLink(TDataLink* link) {
  links_.push_back(link);
  if (dataSet_ != nullptr) dataSet_->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  std::erase(links_, link);
  if (dataSet_ != nullptr) dataSet_->UpdateBufferCount();
}

}  // namespace ruduv
