// How many records a dataset's table holds, whatever its range and filter show.
#pragma once

namespace ruduv {

class VEziviRavazez;

// The records neither deleted nor purged; 0 while the dataset is closed.
int LiveRecordCount(const VEziviRavazez& dataset);

}  // namespace ruduv
