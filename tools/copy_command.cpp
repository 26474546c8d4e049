// ruduv copy SRC DST: reads a table and writes it again, with the password of
// RUDUV_NEW_PASSWORD when that is set (set and empty: unprotected), so that a
// user can re-key or unprotect a file; else the copy is of SRC's kind, with
// its password (RUDUV_PASSWORD only opens SRC, it never protects a plain one).
// DST is replaced safely; it may be SRC. DST's lock is held from before SRC
// is read until DST is written: a table that another writer holds is refused
// and left as it was.
#include "format/file_lock.h"
#include "passwords.h"
#include "table_file.h"
#include "tool.h"

namespace ruduv::tool {

int RunCopy(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' ||
      args[1][0] == '-')
    throw UsageError("copy takes a source and a destination file");
  const std::optional<std::string> newPassword = NewTablePassword();
  const TFileLock lock(args[1]);
  TRuduvCursor store;
  LoadTableFile(args[0], store);
  if (newPassword) store.password = *newPassword;
  SaveTableFile(args[1], store);
  io.out << "copied " << Counted(store.RecordCount(), "record") << " to " << args[1]
         << (IsProtected(store) ? " (protected)" : " (plain)") << '\n';
  return kExitOk;
}

}  // namespace ruduv::tool
