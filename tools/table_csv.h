// A table's records as CSV, as dump --format csv prints them and export writes
// them: a header of the field names, then one line per record of the
// dataset's visible list, each value as value_text.h prints it.
#pragma once

#include <ostream>

#include "dataset/ezivi_ravazez.h"

namespace ruduv::tool {

// Returns the number of records written.
int WriteTableCsv(const VEziviRavazez& dataset, std::ostream& out);

}  // namespace ruduv::tool
