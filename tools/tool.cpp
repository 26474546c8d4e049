/*
 * Dispatches the tool's command line to the matching command and turns each kind of exception into
 * one message on the error stream and an exit status. Help and an empty command line are handled
 * before dispatch. The remaining arguments, without the command name, go to the Run function
 * chosen by name. Engine messages (ERuduvError, EGeneralError) are converted from Windows-1252 to
 * UTF-8, and other messages are written as they are. A command's own return value is passed
 * straight through.
 */
#include "tool.h"

#include <new>
#include <system_error>

#include "base/errors.h"
#include "format/file_io.h"
#include "format/file_lock.h"
#include "locale/cp1252.h"

namespace ruduv::tool {
namespace {

// Printed to standard output for an explicit help request and to standard error when no command is
// given.
constexpr const char* kUsage =
    "usage: ruduv COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands on table files:\n"
    "  info FILE                         plain or protected, records, fields, comment\n"
    "  dump FILE [--format json|csv]     every record, as JSON (default) or CSV\n"
    "       [--order FIELDS [--desc]]    in the index order of FIELDS (\"A;B\"),\n"
    "                                    descending\n"
    "       [--filter EXPR]              only the records that pass the filter\n"
    "                                    expression EXPR (\"VINO LIKE '*rosso*'\")\n"
    "       [--locate FIELDS=VALUES]     only the record a locate finds (\"A;B=x;y\"),\n"
    "                                    one value for each field, searched after\n"
    "                                    the order and the filter\n"
    "       [--partial]                  a value may begin the field's text\n"
    "       [--ci]                       ignore case in the order, the filter and the locate\n"
    "  copy SRC DST                      read a table and write it again\n"
    "  check FILE                        read the whole file; \"ok\" or the error\n"
    "  create FILE --fields \"NAME:TYPE[:SIZE];...\"\n"
    "                                    a new empty table; TYPE is an engine type\n"
    "                                    (SmallInt, Integer, Boolean, Double,\n"
    "                                    Currency, Date, Time, DateTime, AutoInc,\n"
    "                                    SmallStr:1-35, String:36-8191, BLOB, Memo,\n"
    "                                    FmtMemo, Graphic)\n"
    "  import CSV FILE                   append the rows of a UTF-8 CSV whose header\n"
    "                                    names fields of the table (as export writes\n"
    "                                    it); all rows or none; AutoInc columns are\n"
    "                                    ignored, the table numbers the records\n"
    "  export FILE CSV                   write what dump --format csv prints to CSV\n"
    "\n"
    "Passwords: RUDUV_PASSWORD opens protected tables (else ruduv asks on the\n"
    "terminal); it never protects a plain one. A table keeps its kind through\n"
    "import, and copy keeps its source's kind and password; for copy and create,\n"
    "RUDUV_NEW_PASSWORD protects the new file with a new password (set and empty:\n"
    "unprotected). A password may hold only characters of Windows-1252, the\n"
    "tables' code page.\n"
    "Only regular files are read or written: a FIFO, a device or a directory is\n"
    "refused. A table that is a symbolic link stays one: the file it names is\n"
    "saved, and its lock sits beside that file.\n"
    "import and copy refuse a table that another program holds for writing.\n"
    "Exit status: 0 ok, 1 table error, 2 usage.\n";

}  // namespace

// Only a count of exactly 1 drops the "s": Counted(1, "field") gives "1 field", while 0 and -1
// give "0 fields" and "-1 fields".
std::string Counted(long long count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

int RunTool(const std::vector<std::string>& args, Streams io) {
  // An empty command line is a usage error, so the text goes to the error stream with status 2;
  // asking for help succeeds with status 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? io.err : io.out) << kUsage;
    return args.empty() ? kExitUsage : kExitOk;
  }
  const std::string& command = args[0];
  // Each command gets its own arguments starting at index 0, with the command name removed.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (command == "info") return RunInfo(rest, io);
    if (command == "dump") return RunDump(rest, io);
    if (command == "copy") return RunCopy(rest, io);
    if (command == "check") return RunCheck(rest, io);
    if (command == "create") return RunCreate(rest, io);
    if (command == "import") return RunImport(rest, io);
    if (command == "export") return RunExport(rest, io);
    // The unknown-command error is thrown inside the try, so it gets the same message and usage
    // hint as bad arguments inside a command.
    throw UsageError("unknown command '" + command + "'");
  } catch (const UsageError& e) {
    // The handlers are tried top to bottom, so a new exception type derived from one caught here
    // must sit above that handler to get its own treatment.
    io.err << "ruduv: " << e.what() << "\n(ruduv --help lists the commands)\n";
    return kExitUsage;
  } catch (const ERuduvError& e) {
    io.err << Cp1252ToUtf8(e.what()) << '\n';
  } catch (const EGeneralError& e) {
    io.err << Cp1252ToUtf8(e.what()) << '\n';
  } catch (const InputError& e) {
    io.err << e.what() << '\n';  // already UTF-8
  } catch (const ETableLocked& e) {
    io.err << e.what() << '\n';  // a path and the holder's names, in UTF-8
  } catch (const ENotRegularFile& e) {
    io.err << e.what() << '\n';  // a path, already UTF-8: "fifo is a FIFO, not a regular file"
  } catch (const std::system_error& e) {
    io.err << e.what() << '\n';  // names a path, which is already UTF-8
  } catch (const std::bad_alloc&) {
    io.err << "ruduv: not enough memory for " << command << '\n';
  }
  // Every handler except the UsageError one falls through to here, so each caught table or input
  // error exits with status 1.
  return kExitTableError;
}

}  // namespace ruduv::tool
