// ruduv export FILE CSV: writes what dump --format csv prints into the file
// CSV, replacing it safely.
#include <filesystem>
#include <sstream>

#include "format/file_io.h"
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
  std::error_code error;
  if (std::filesystem::equivalent(tablePath, csvPath, error))
    throw InputError(csvPath + " is the table file itself");
  VEziviRavazez dataset;
  OpenTableDataset(tablePath, dataset);
  std::ostringstream out;
  const int records = WriteTableCsv(dataset, out);
  const std::string text = out.str();
  ReplaceFile(csvPath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  io.out << "exported " << records << " records to " << csvPath << '\n';
  return kExitOk;
}

}  // namespace ruduv::tool
