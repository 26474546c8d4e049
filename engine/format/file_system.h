// The calls through which table files and journals are written and replaced. The real file
// system is the operating system's; tests install one that fails at a chosen
// point (creating the temporary file, a write, the flush, the rename) to show
// that a failed save leaves the old file as it was.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ruduv {

class TFileSystem {
 public:
  virtual ~TFileSystem() = default;
  // Creates and opens a new file from `pathTemplate`, whose last "XXXXXX" is
  // replaced by the characters chosen (mkostemps; what follows it stays).
  // Returns the descriptor, or -1 with errno set.
  virtual int CreateTemporary(std::string& pathTemplate);
  // Writes up to `size` bytes at `offset` (pwrite): the count written, or -1
  // with errno set.
  virtual ssize_t WriteAt(int fd, const void* data, size_t size, uint64_t offset);
  // Flushes the file's bytes to the disk (fsync): 0, or -1 with errno set.
  virtual int Sync(int fd);
  // Flushes the file's bytes and what reading them needs (its size), not its
  // times (fdatasync): 0, or -1 with errno set.
  virtual int DataSync(int fd);
  // 0, or -1 with errno set (a late write error may show only here).
  virtual int Close(int fd);
  // Gives `from` the name `to` in one step, replacing what was there.
  virtual int Rename(const std::string& from, const std::string& to);
  // Removes the file's name: 0, or -1 with errno set.
  virtual int Remove(const std::string& path);
};

// The file system in use: the operating system's unless a test installed one.
TFileSystem& FileSystem();
// Installs `fileSystem` (not owned; nullptr restores the operating system's).
void SetFileSystem(TFileSystem* fileSystem);

}  // namespace ruduv
