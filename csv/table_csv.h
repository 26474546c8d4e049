// A table's records as CSV, as dump --format csv prints them and export writes
// them: a header of the field names, then one line per record of the
// dataset's visible list, each value as value_text.h prints it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "csv_progress.h"
#include "dataset/ezivi_ravazez.h"

namespace ruduv::csv {

// The header, then `records` of `store`, telling `progress` as it goes.
void WriteCsvRecords(const TRuduvCursor& store, const std::vector<const TRecordEntry*>& records,
                     std::ostream& out, const TCsvProgress& progress = {});
// The header, then the dataset's visible list; returns the number of records written.
int WriteTableCsv(const VEziviRavazez& dataset, std::ostream& out,
                  const TCsvProgress& progress = {});
// Writes the dataset's visible list as above into the file `csvPath`,
// replacing it safely; returns the number of records written.
int ExportTableCsv(const VEziviRavazez& dataset, const std::string& csvPath,
                   const TCsvProgress& progress = {});

// True when `csvPath` names the table file `tablePath` itself, which an export
// must not overwrite.
bool IsTableFile(const std::string& csvPath, const std::string& tablePath);

}  // namespace ruduv::csv
