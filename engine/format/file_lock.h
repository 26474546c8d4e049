// The lock that lets one writer at a time have a table file: an advisory lock
// (flock) on a lock file beside it, "dir/.vini.d.lock" for "dir/vini.d".
//
// The kernel holds the lock for the open file description, so it ends with
// the holder's process however that ends (a crash, kill -9): a lock file that
// a dead process left behind is stale, locked by nobody, and the next taker
// takes it over. Two opens conflict even in one process. The holder writes
// who it is into the lock file (process, host, user, since when), so that a
// refusal can say who has the table; releasing removes the file.
//
// Only programs that take the lock are kept out: the lock advises, it does not
// stop a program that writes the file without asking. On a directory shared
// over the network the lock is as good as the file system's flock.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace ruduv {

// Who holds a lock, as its lock file says; empty texts and pid 0 when the
// file says nothing (its holder is still writing it).
struct TLockHolder {
  long long pid = 0;
  std::string host;
  std::string user;
  std::string since;  // local time, "2026-12-13 09:41:07"
};

// "process 4711 of user mario on host cantina since 2026-12-13 09:41:07", or
// "another process" when nothing is known.
std::string DescribeHolder(const TLockHolder& holder);

// The lock file of the file at `path`, beside the file that its symbolic
// links lead to (LinkTarget, file_io.h): one lock for every link to a file.
std::string LockFilePath(const std::string& path);

// A file whose lock another holder has. what():
// "dir/vini.d: locked by process 4711 of user mario on host cantina since ...".
class ETableLocked : public std::runtime_error {
 public:
  ETableLocked(const std::string& path, TLockHolder holder);
  const TLockHolder& Holder() const { return holder_; }

 private:
  TLockHolder holder_;
};

// A lock file that cannot be made, opened or locked (a folder where one cannot
// write, a read-only disk): the std::system_error naming the lock file. Nobody
// is known to hold the file; whether to read it anyway is the caller's choice.
class ELockFileError : public std::system_error {
 public:
  using std::system_error::system_error;
};

// The lock of one file, held from construction to destruction.
class TFileLock {
 public:
  // Takes the lock of the file at `path` (which need not exist yet; a link is
  // followed to the file it names now): throws ETableLocked naming the holder
  // when another has it, ELockFileError when the lock file cannot be made.
  // Once held, the temporary files that killed saves of the file left beside
  // it are removed (temporary_files.h; never a live process's).
  explicit TFileLock(const std::string& path);
  // Removes the lock file and releases the lock.
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  const std::string& LockPath() const { return lockPath_; }

 private:
  std::string lockPath_;
  int fd_ = -1;
};

}  // namespace ruduv
