// ruduv check FILE: reads the whole file; "ok" with the counts, or the reader's
// exact error text on standard error.
#include "table_file.h"
#include "tool.h"

namespace ruduv::tool {

int RunCheck(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
    throw UsageError("check takes one file");
  TRuduvCursor store;
  LoadTableFile(args[0], store);
  io.out << "ok: " << Counted(store.RecordCount(), "record") << ", "
         << Counted(store.FieldCount(), "field") << (IsProtected(store) ? ", protected" : "")
         << '\n';
  return kExitOk;
}

}  // namespace ruduv::tool
