#include "tool.h"

#include <system_error>

#include "errors.h"
#include "locale/cp1252.h"

namespace ruduv::tool {
namespace {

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
    "       [--ci]                       ignoring case in the order and the filter\n"
    "  copy SRC DST                      read a table and write it again\n"
    "  check FILE                        read the whole file; \"ok\" or the error\n"
    "\n"
    "Passwords: RUDUV_PASSWORD opens protected tables (else ruduv asks on the\n"
    "terminal); for copy, RUDUV_NEW_PASSWORD protects the copy with a new password\n"
    "(set and empty: the copy is unprotected).\n"
    "Exit status: 0 ok, 1 table error, 2 usage.\n";

}  // namespace

int RunTool(const std::vector<std::string>& args, Streams io) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? io.err : io.out) << kUsage;
    return args.empty() ? kExitUsage : kExitOk;
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (command == "info") return RunInfo(rest, io);
    if (command == "dump") return RunDump(rest, io);
    if (command == "copy") return RunCopy(rest, io);
    if (command == "check") return RunCheck(rest, io);
    throw UsageError("unknown command '" + command + "'");
  } catch (const UsageError& e) {
    io.err << "ruduv: " << e.what() << "\n(ruduv --help lists the commands)\n";
    return kExitUsage;
  } catch (const ERuduvError& e) {
    io.err << Cp1252ToUtf8(e.what()) << '\n';
  } catch (const EGeneralError& e) {
    io.err << Cp1252ToUtf8(e.what()) << '\n';
  } catch (const std::system_error& e) {
    io.err << e.what() << '\n';  // names a path, which is already UTF-8
  }
  return kExitTableError;
}

}  // namespace ruduv::tool
