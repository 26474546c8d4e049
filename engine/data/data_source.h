// TDataSource: the connection between one dataset and the data links of the
// controls that show it. It passes the dataset's data events to its links and
// keeps the state the links see (inactive while disabled or without dataset).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/component.h"
#include "data/dataset_types.h"

namespace ruduv {

class TDataSet;
class TDataLink;
class TField;

class TDataSource : public TComponent {
 public:
  explicit TDataSource(std::string name = {});
  // Detaches its links and leaves its dataset.
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  // "Circular data link" when `dataSet` is a detail of this source, directly or
  // through other master-detail links.
  void setDataSet(TDataSet* dataSet);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool value);
  // Controls may put the dataset in edit state when the user types.
  bool AutoEdit() const { return autoEdit_; }
  void setAutoEdit(bool value) { autoEdit_ = value; }
  TDataSetState State() const { return state_; }
  const std::vector<TDataLink*>& DataLinks() const { return links_; }
  // Edits the dataset when AutoEdit is set and it is browsing.
  void Edit();
  // True when `dataSet` follows this source as a detail, directly or further
  // down a chain of master-detail links.
  bool IsLinkedTo(const TDataSet* dataSet) const;

  std::function<void(TDataSource&)> OnStateChange;
  // The field that changed, or null for the whole record or a move.
  std::function<void(TDataSource&, TField*)> OnDataChange;
  std::function<void(TDataSource&)> OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;

  void DataEvent(TDataEvent event, intptr_t info);
  void UpdateState();
  // The dataset is being destroyed: forget it, and make the links inactive.
  void DataSetDestroyed();
  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);

  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  bool autoEdit_ = true;
  TDataSetState state_ = dsInactive;
  std::vector<TDataLink*> links_;
};

}  // namespace ruduv
