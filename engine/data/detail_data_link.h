// TDetailDataLink: the link through which a detail dataset follows its master.
// The detail owns it and answers DetailDataSet(), so that data sources can
// walk master-detail chains (and refuse circular ones). It leaves edit mode in
// the detail whenever the master does; subclasses add what the master's
// active-state and record changes mean for the detail.
#pragma once

#include "data/data_link.h"

namespace ruduv {

class TDetailDataLink : public TDataLink {
 public:
  explicit TDetailDataLink(TDataSet& detail) : detail_(detail) {}

  TDataSet* DetailDataSet() const override { return &detail_; }

 protected:
  // The master is about to post or move: a pending edit of the detail is
  // posted (modified) or cancelled.
  void CheckBrowseMode() override;

 private:
  TDataSet& detail_;
};

}  // namespace ruduv
