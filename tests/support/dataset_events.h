// A dataset's event by its name, for tests that set handlers from tables of
// cases.
#pragma once

#include <string_view>

#include "data/dataset.h"

namespace ruduv::testing {

// "BeforeEdit", "OnNewRecord"... any of the dataset's notify events;
// std::invalid_argument for another name.
TDataSet::TDataSetNotifyEvent& EventNamed(TDataSet& dataSet, std::string_view name);

}  // namespace ruduv::testing
