// TDataSetLink: the data link of a control that follows a whole dataset (the
// grid's model, the navigator, a window's command state): it tells the
// control of each change through an On... event, as TFieldDataLink does for a
// control of one field. An event left unset does what the framework's link
// does: a scroll, a new record set and a new layout pass on as a change of
// the data set, and that as a change of the record.
#pragma once

#include <functional>

#include "data/data_link.h"

namespace talvesco {

class TDataSetLink : public ruduv::TDataLink {
 public:
  using TNotifyEvent = std::function<void()>;
  using TScrollEvent = std::function<void(int distance)>;
  using TRecordChangeEvent = std::function<void(ruduv::TField* field)>;

  TNotifyEvent OnActiveChange;
  TNotifyEvent OnDataSetChange;
  // The link's rows moved by `distance` records.
  TScrollEvent OnDataSetScroll;
  // The records were replaced or reordered as a whole.
  TNotifyEvent OnRecordSetChange;
  TNotifyEvent OnLayoutChange;
  // A field of the active record changed, or the whole record (null).
  TRecordChangeEvent OnRecordChange;
  TNotifyEvent OnEditingChange;
  // The control writes the values it holds into the fields.
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnCheckBrowseMode;

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void RecordSetChanged() override;
  void LayoutChanged() override;
  void RecordChanged(ruduv::TField* field) override;
  void EditingChanged() override;
  void UpdateData() override;
  void CheckBrowseMode() override;
};

}  // namespace talvesco
