/*
 * Each override passes the framework link's notice to the matching On... event when one is set.
 * When the event is unset, scroll, data set, record set and layout notices go on to TDataLink's
 * own handling. The active, record, editing, update and browse-mode notices do nothing in that
 * case.
 */
#include "dataset_link.h"

namespace talvesco {

void TDataSetLink::ActiveChanged() {
  if (OnActiveChange) OnActiveChange();
}

void TDataSetLink::DataSetChanged() {
  if (OnDataSetChange)
    OnDataSetChange();
  else
    TDataLink::DataSetChanged();
}

void TDataSetLink::DataSetScrolled(int distance) {
  if (OnDataSetScroll)
    OnDataSetScroll(distance);
  else
    TDataLink::DataSetScrolled(distance);
}

void TDataSetLink::RecordSetChanged() {
  if (OnRecordSetChange)
    OnRecordSetChange();
  else
    TDataLink::RecordSetChanged();
}

void TDataSetLink::LayoutChanged() {
  if (OnLayoutChange)
    OnLayoutChange();
  else
    TDataLink::LayoutChanged();
}

void TDataSetLink::RecordChanged(ruduv::TField* field) {
  if (OnRecordChange) OnRecordChange(field);
}

void TDataSetLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TDataSetLink::UpdateData() {
  if (OnUpdateData) OnUpdateData();
}

void TDataSetLink::CheckBrowseMode() {
  if (OnCheckBrowseMode) OnCheckBrowseMode();
}

}  // namespace talvesco
