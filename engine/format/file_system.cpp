/*
 * Default TFileSystem methods, most of them direct calls to the matching POSIX or C library
 * function, and the process-wide pointer that FileSystem() returns. The pointer starts at a static
 * operating-system instance, and SetFileSystem replaces it without taking ownership.
 */
#include "format/file_system.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ruduv {
namespace {

TFileSystem operatingSystem;
TFileSystem* installed = &operatingSystem;

}  // namespace

int TFileSystem::CreateTemporary(std::string& pathTemplate) {
  // rfind picks the last "XXXXXX", so any earlier run of X's in a directory name stays as it is.
  const size_t random = pathTemplate.rfind("XXXXXX");
  if (random == std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  // Example: "d/.t.XXXXXX.tmp" has 4 characters after the X's, which mkostemps keeps.
  const auto suffixLength = static_cast<int>(pathTemplate.size() - random - 6);
  return ::mkostemps(pathTemplate.data(), suffixLength, O_CLOEXEC);
}

ssize_t TFileSystem::WriteAt(int fd, const void* data, size_t size, uint64_t offset) {
  return ::pwrite(fd, data, size, static_cast<off_t>(offset));
}

int TFileSystem::Sync(int fd) {
  return ::fsync(fd);
}

int TFileSystem::DataSync(int fd) {
  return ::fdatasync(fd);
}

int TFileSystem::Close(int fd) {
  return ::close(fd);
}

int TFileSystem::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

int TFileSystem::Remove(const std::string& path) {
  return ::unlink(path.c_str());
}

TFileSystem& FileSystem() {
  return *installed;
}

void SetFileSystem(TFileSystem* fileSystem) {
  // Passing nullptr returns to the operating-system instance.
  installed = fileSystem ? fileSystem : &operatingSystem;
}

}  // namespace ruduv
