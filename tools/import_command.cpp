// ruduv import CSV FILE: appends the rows of a UTF-8 CSV file to a table, each
// through the dataset's append and post, and saves the table once. The CSV and
// its checks are csv_import.h's: every row is checked before the table
// changes, the first bad value is reported with its line and column, and the
// table file stays as it was. The table's lock is held from its open to its
// save: a table that another writer holds is refused and left as it was. The
// table keeps its kind: RUDUV_PASSWORD opens a protected one and never
// protects a plain one. A CSV too large for the memory there is is refused
// with a message, the table left as it was.
#include <new>

#include "csv_import.h"
#include "dataset/ruduv_table.h"
#include "format/file_io.h"
#include "passwords.h"
#include "tool.h"

namespace ruduv::tool {

int RunImport(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' ||
      args[1][0] == '-')
    throw UsageError("import takes a CSV file and a table file");
  const std::string& csvPath = args[0];
  const std::string& tablePath = args[1];
  try {
    csv::TCsvFile file(csvPath);
    csv::TCsvImport import(file);
    CheckRegularFile(tablePath);  // the table would say only "Error opening file"
    OfferTablePassword();
    TRuduvTable table;
    table.setTableName(tablePath);
    table.setWriteLock(true);
    table.Open();
    import.Check(table);
    import.Append();
    table.SaveToDisk();
    table.MarkSaved();
    io.out << "imported " << Counted(import.RowCount(), "record") << " into " << tablePath << '\n';
  } catch (const csv::ECsvProblem& e) {
    throw InputError(csvPath + ": " + e.what());
  } catch (const std::bad_alloc&) {
    throw InputError("not enough memory to import " + csvPath + " into " + tablePath +
                     "; the table is left as it was");
  }
  return kExitOk;
}

}  // namespace ruduv::tool
