// The ruduv tool: commands on table files. Passwords come from the environment
// variable RUDUV_PASSWORD, else from a prompt on the terminal with echo off,
// never from the command line, where other users can read them; they are keyed
// as their Windows-1252 bytes (passwords.h).
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ruduv::tool {

enum ExitCode { kExitOk = 0, kExitTableError = 1, kExitUsage = 2 };

// A command line that cannot be run; the message goes to standard error with
// the usage hint.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Input that a command refuses (a bad field list, a bad CSV value): the
// message goes to standard error and the exit status is 1.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A count and its noun, which takes an "s" unless the count is 1: "1 record",
// "0 records", "2 fields".
std::string Counted(long long count, const std::string& noun);

struct Streams {
  std::ostream& out;
  std::ostream& err;
};

// Runs the command line (without the program name); returns the exit status.
int RunTool(const std::vector<std::string>& args, Streams io);

// The commands; each throws UsageError for bad arguments and lets table
// errors (ERuduvError, std::system_error) and InputError through to RunTool.
int RunInfo(const std::vector<std::string>& args, Streams io);
int RunDump(const std::vector<std::string>& args, Streams io);
int RunCopy(const std::vector<std::string>& args, Streams io);
int RunCheck(const std::vector<std::string>& args, Streams io);
int RunCreate(const std::vector<std::string>& args, Streams io);
int RunImport(const std::vector<std::string>& args, Streams io);
int RunExport(const std::vector<std::string>& args, Streams io);

}  // namespace ruduv::tool
