// ruduv info FILE: plain or protected (the file's own kind, whatever
// RUDUV_PASSWORD says), the record count, each field (name, engine type,
// declared size), the comment.
#include <iomanip>

#include "locale/cp1252.h"
#include "table_file.h"
#include "tool.h"

namespace ruduv::tool {

int RunInfo(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
    throw UsageError("info takes one file");
  TRuduvCursor store;
  LoadTableFile(args[0], store);
  io.out << "table:    " << args[0] << '\n'
         << "kind:     " << (IsProtected(store) ? "protected" : "plain") << '\n'
         << "records:  " << store.RecordCount() << '\n'
         << "fields:   " << store.FieldCount() << '\n';
  for (int i = 0; i < store.FieldCount(); ++i) {
    const TRuduvField& field = *store.FieldAt(i);
    io.out << "  " << std::left << std::setw(20) << Cp1252ToUtf8(field.name) << ' ' << std::setw(9)
           << FieldTypeName(field.type) << ' ' << std::right << std::setw(5) << field.declaredSize
           << '\n';
  }
  io.out << "comment:  " << (store.comment.empty() ? "(none)" : Cp1252ToUtf8(store.comment))
         << '\n';
  return kExitOk;
}

}  // namespace ruduv::tool
