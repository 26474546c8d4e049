// TRuduvMasterLink: the link through which a detail dataset follows the
// current record of its master. The detail creates and owns it, attaches it to
// its MasterSource, and gives it two handlers: one that narrows the detail to
// the master's current values of MasterFields, one that drops that range.
//
//   the master's data source or dataset was set, opened or closed, MasterFields
//   changed, or the master's field layout changed
//       -> the master field list is resolved again; then an open detail
//          follows the master when the link is active with master fields, and
//          drops its range otherwise
//   the master moved, or its record (or one of the master fields) changed
//       -> an open detail follows the master, unless the master is in the
//          set-key state or is not an engine dataset
//   the master is about to post or move
//       -> the detail's pending edit is posted or cancelled
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/detail_data_link.h"

namespace ruduv {

class TField;

class TRuduvMasterLink : public TDetailDataLink {
 public:
  explicit TRuduvMasterLink(TDataSet& detail) : TDetailDataLink(detail) {}

  // The ";"-separated names of the master's fields whose values bound the
  // detail's range.
  const std::string& FieldNames() const { return fieldNames_; }
  // Stores the names and runs the active-state handling; the same text (case
  // counts) does nothing.
  void setFieldNames(std::string value);
  // The master's fields named by FieldNames(), resolved at every change of the
  // active state; empty while the link is inactive.
  const std::vector<TField*>& Fields() const { return fields_; }

  std::function<void()> OnMasterChange;
  std::function<void()> OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override { ActiveChanged(); }
  void RecordChanged(TField* field) override;

 private:
  std::string fieldNames_;
  std::vector<TField*> fields_;
};

}  // namespace ruduv
