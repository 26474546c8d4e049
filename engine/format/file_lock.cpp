#include "format/file_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "format/file_io.h"
#include "format/temporary_files.h"

namespace ruduv {
namespace {

[[noreturn]] void Fail(const std::string& path) {
  throw ELockFileError(errno, std::generic_category(), path);
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string UserName() {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr)
    return found->pw_name;
  return std::to_string(::geteuid());
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The lock file holds one "key=value" line for each of the holder's facts.
std::string HolderText(const TLockHolder& holder) {
  return "pid=" + std::to_string(holder.pid) + "\nhost=" + holder.host + "\nuser=" + holder.user +
         "\nsince=" + holder.since + "\n";
}

TLockHolder ParseHolder(std::string_view text) {
  TLockHolder holder;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "pid")
      std::from_chars(value.data(), value.data() + value.size(), holder.pid);
    else if (key == "host")
      holder.host = value;
    else if (key == "user")
      holder.user = value;
    else if (key == "since")
      holder.since = value;
  }
  return holder;
}

TLockHolder ReadHolder(int fd) {
  char text[1024];
  const ssize_t got = ::pread(fd, text, sizeof text, 0);
  return got > 0 ? ParseHolder(std::string_view(text, static_cast<size_t>(got))) : TLockHolder{};
}

// Whether the open file `fd` is the one named `path`.
bool NamesFile(const std::string& path, int fd) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

std::string DescribeHolder(const TLockHolder& holder) {
  if (holder.pid == 0 && holder.user.empty() && holder.host.empty()) return "another process";
  std::string text = "process " + std::to_string(holder.pid);
  if (!holder.user.empty()) text += " of user " + holder.user;
  if (!holder.host.empty()) text += " on host " + holder.host;
  if (!holder.since.empty()) text += " since " + holder.since;
  return text;
}

std::string LockFilePath(const std::string& path) {
  const std::filesystem::path file(LinkTarget(path));
  std::string name = ".";
  name += file.filename().string();
  name += ".lock";
  return (file.parent_path() / name).string();
}

ETableLocked::ETableLocked(const std::string& path, TLockHolder holder)
    : std::runtime_error(path + ": locked by " + DescribeHolder(holder)),
      holder_(std::move(holder)) {}

TFileLock::TFileLock(const std::string& path) {
  // Resolved now: the lock of a linked file is the one of the file it names.
  std::string target;
  try {
    target = LinkTarget(path);
  } catch (const std::system_error& e) {
    throw ELockFileError(e.code(), path);
  }
  lockPath_ = LockFilePath(target);
  for (;;) {
    const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) Fail(lockPath_);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      TLockHolder holder = error == EWOULDBLOCK ? ReadHolder(fd) : TLockHolder{};
      ::close(fd);
      if (error == EWOULDBLOCK) throw ETableLocked(path, std::move(holder));
      errno = error;
      Fail(lockPath_);
    }
    // A holder releasing meanwhile removed the file opened here, whose lock
    // keeps no one out: the file now at the name is the one to lock.
    if (NamesFile(lockPath_, fd)) {
      fd_ = fd;
      break;
    }
    ::close(fd);
  }
  // A stale file keeps its dead holder's lines until they are replaced. Who
  // holds the lock is for people to read: a file that cannot be written still
  // locks.
  const std::string text = HolderText({::getpid(), HostName(), UserName(), LocalTimeNow()});
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, text.data(), text.size(), 0);
  }
  // The holder may clear what killed saves of the file left beside it: no
  // other writer is at work on it now, and a live process's file stays.
  RemoveStaleTemporaryFiles(target);
}

TFileLock::~TFileLock() {
  // Only the file this lock holds goes: another one at the name has a holder
  // of its own.
  if (NamesFile(lockPath_, fd_)) ::unlink(lockPath_.c_str());
  ::close(fd_);
}

}  // namespace ruduv
