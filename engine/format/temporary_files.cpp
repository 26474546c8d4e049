/*
 * Builds and parses the names of a file's temporary files, ".<name>.<pid>.<random>.ruduv-tmp"
 * beside it, and deletes those whose process has ended. RemoveStaleTemporaryFiles lists the file's
 * directory, reads each entry's writer with TemporaryFileWriter and asks ProcessEnded before it
 * unlinks.
 */
#include "format/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "format/replacing_file_set.h"

namespace ruduv {
namespace {

constexpr std::string_view kSuffix = ".ruduv-tmp";
constexpr size_t kRandomLength = 6;

// The directory of `path` ("" for the current one) and the file's name.
void SplitPath(const std::string& path, std::string& directory, std::string& name) {
  // The directory keeps its trailing slash, so that directory + entry rebuilds a path:
  // "dir/vini.d" gives "dir/" and "vini.d".
  const size_t slash = path.rfind('/');
  directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

pid_t TemporaryFileWriter(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (!entry.starts_with(prefix) || !entry.ends_with(kSuffix)) return 0;
  // What lies between: "<pid>.<random>".
  entry = entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
  // For ".vini.d.4711.Ab3xYz.ruduv-tmp" and name "vini.d" the middle is "4711.Ab3xYz", eleven
  // bytes with the dot at 11 - 6 - 1 = 4, so the digits are "4711"; the size check demands at
  // least one digit.
  if (entry.size() < kRandomLength + 2 || entry[entry.size() - kRandomLength - 1] != '.') return 0;
  const std::string_view digits = entry.substr(0, entry.size() - kRandomLength - 1);
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // Zero stays the "not a temporary file" answer, and kill reads zero or negative ids as process
  // groups, so only a positive id counts.
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
  return pid;
}

bool ProcessEnded(pid_t pid) {
  // Signal 0 only tests for the process; EPERM (alive, owned by another user) counts as not ended.
  return ::kill(pid, 0) == -1 && errno == ESRCH;
}

std::string TemporaryFileTemplate(const std::string& path) {
  std::string directory, name;
  SplitPath(path, directory, name);
  return directory + "." + name + "." + std::to_string(::getpid()) + "." +
         std::string(kRandomLength, 'X') + std::string(kSuffix);
}

void RemoveStaleTemporaryFiles(const std::string& path) {
  // A killed save's temporary file may be what its record still has to
  // rename: those renames come first.
  FinishKilledSaves(path);
  std::string directory, name;
  SplitPath(path, directory, name);
  std::error_code error;
  std::filesystem::directory_iterator entries(directory.empty() ? "." : directory, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::string entry = entries->path().filename().string();
    const pid_t writer = TemporaryFileWriter(entry, name);
    // Files of this process are skipped even when listed, since its own saves may be writing them;
    // unlink failures are ignored.
    if (writer != 0 && writer != ::getpid() && ProcessEnded(writer))
      ::unlink((directory + entry).c_str());
  }
}

}  // namespace ruduv
