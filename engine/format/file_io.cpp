#include "format/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace ruduv {
namespace {

[[noreturn]] void Fail(const std::string& path) {
  throw std::system_error(errno, std::generic_category(), path);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error that a late write failure shows there.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Fail(path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Fail(path);
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  for (;;) {
    // Past the size seen at the start, a small buffer tells whether the file grew.
    uint8_t more[4096];
    const bool full = done == bytes.size();
    const ssize_t got = full ? ::read(fd.get(), more, sizeof more)
                             : ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(path);
    }
    if (got == 0) break;
    if (full) bytes.insert(bytes.end(), more, more + got);
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

void ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
  std::string temporary = path + ".XXXXXX";
  Descriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) Fail(path);
  try {
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd.get(), mode) != 0) Fail(temporary);
    for (size_t done = 0; done < size;) {
      const ssize_t wrote = ::write(fd.get(), data + done, size - done);
      if (wrote < 0) {
        if (errno == EINTR) continue;
        Fail(temporary);
      }
      done += static_cast<size_t>(wrote);
    }
    if (::fsync(fd.get()) != 0) Fail(temporary);
    if (!fd.Close()) Fail(temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail(path);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  Descriptor directory(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace ruduv
