#include "dataset/master_link.h"

#include <algorithm>

#include "data/data_source.h"
#include "data/dataset.h"
#include "dataset/ezivi_ravazez.h"

namespace ruduv {

void TRuduvMasterLink::setFieldNames(std::string value) {
  if (value == fieldNames_) return;
  fieldNames_ = std::move(value);
  ActiveChanged();
}

void TRuduvMasterLink::ActiveChanged() {
  fields_.clear();
  // A name that is no field of the master raises, and the list stays empty.
  if (Active()) fields_ = DataSet()->GetFieldList(fieldNames_);
  if (!DetailDataSet()->Active()) return;
  if (Active() && !fields_.empty()) {
    if (OnMasterChange) OnMasterChange();
  } else if (OnMasterDisable) {
    OnMasterDisable();
  }
}

void TRuduvMasterLink::RecordChanged(TField* field) {
  // A change of a single field matters only when it is a master field.
  if (field != nullptr && std::find(fields_.begin(), fields_.end(), field) == fields_.end()) return;
  if (DataSource()->State() == dsSetKey || !DetailDataSet()->Active() || fields_.empty() ||
      !OnMasterChange || dynamic_cast<VEziviRavazez*>(DataSet()) == nullptr)
    return;
  OnMasterChange();
}

}  // namespace ruduv
