// ruduv export FILE CSV: writes what dump --format csv prints into the file
// CSV, replacing it safely.
#include "table_csv.h"
#include "table_file.h"
#include "tool.h"

namespace ruduv::tool {

int RunExport(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' ||
      args[1][0] == '-')
    throw UsageError("export takes a table file and a CSV file");
  const std::string& tablePath = args[0];
  const std::string& csvPath = args[1];
  if (csv::IsTableFile(csvPath, tablePath)) throw InputError(csvPath + " is the table file itself");
  VEziviRavazez dataset;
  OpenTableDataset(tablePath, dataset);
  const int records = csv::ExportTableCsv(dataset, csvPath);
  io.out << "exported " << Counted(records, "record") << " to " << csvPath << '\n';
  return kExitOk;
}

}  // namespace ruduv::tool
