/*
 * Reads regular files and replaces files through a temporary file beside them. Every reader opens
 * through OpenRegularFile, which checks the file type before and after opening, and reads through
 * ReadSome, which retries interrupted reads. TReplacingFile resolves links with LinkTarget,
 * creates its temporary file through FileSystem() and writes at a position it tracks itself. Flush
 * then syncs and closes the file, and Commit renames it over the target and syncs the directory.
 * ReplaceFile and CopyFileReplacing follow that order, and until Commit succeeds the destructor
 * removes the temporary file unless KeepTemporary was called.
 */
#include "format/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "format/file_system.h"
#include "format/temporary_files.h"

namespace ruduv {
namespace {

[[noreturn]] void Fail(const std::string& path) {
  throw std::system_error(errno, std::generic_category(), path);
}

// Examples: "a/b/c.d" gives "a/b", "/c.d" gives "/", and "c.d" gives ".".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

ENotRegularFile::TKind KindOf(mode_t mode) {
  using TKind = ENotRegularFile::TKind;
  if (S_ISDIR(mode)) return TKind::Directory;
  if (S_ISFIFO(mode)) return TKind::Fifo;
  if (S_ISCHR(mode)) return TKind::CharacterDevice;
  if (S_ISBLK(mode)) return TKind::BlockDevice;
  if (S_ISSOCK(mode)) return TKind::Socket;
  return TKind::Other;
}

std::string KindText(ENotRegularFile::TKind kind) {
  using TKind = ENotRegularFile::TKind;
  switch (kind) {
    case TKind::Directory:
      return "a directory";
    case TKind::Fifo:
      return "a FIFO";
    case TKind::CharacterDevice:
      return "a character device";
    case TKind::BlockDevice:
      return "a block device";
    case TKind::Socket:
      return "a socket";
    case TKind::Other:
      break;
  }
  return "something";
}

// The target of the symbolic link `path`; false when `path` is no link (or
// cannot be read as one).
bool ReadLink(const std::string& path, std::string& target) {
  // readlink writes no NUL and cuts a long target without telling, so a result that fills the
  // buffer may be cut short: the buffer doubles (256, 512, ...) until the length is less than its
  // size.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The most links a chain may have, as the kernel allows (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

}  // namespace

// Looked at before it is opened, so that a device is never opened, and opened
// without waiting, so that a FIFO put at the name meanwhile does not wait for a
// writer (and is refused in turn).
int OpenRegularFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) Fail(path);
  if (!S_ISREG(info.st_mode)) throw ENotRegularFile(path, KindOf(info.st_mode));
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Fail(path);
  // Checked again on the descriptor, since the name may have been replaced between the stat and
  // the open.
  if (::fstat(fd, &info) != 0) {
    // errno is saved because close may overwrite it before Fail reads it.
    const int error = errno;
    ::close(fd);
    errno = error;
    Fail(path);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw ENotRegularFile(path, KindOf(info.st_mode));
  }
  // A regular file reads the same with or without it; a plain descriptor is
  // what callers expect.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

size_t ReadSome(int fd, uint8_t* data, size_t size, const std::string& path) {
  for (;;) {
    const ssize_t got = ::read(fd, data, size);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) Fail(path);
  }
}

TFileDescriptor::~TFileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

ENotRegularFile::ENotRegularFile(const std::string& path, TKind kind)
    : std::runtime_error(path + " is " + KindText(kind) + ", not a regular file"),
      path_(path),
      kind_(kind) {}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void CheckRegularFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    throw ENotRegularFile(path, KindOf(info.st_mode));
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  TFileDescriptor fd(OpenRegularFile(path));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Fail(path);
  // Sized to the file's length at open: a file that shrank ends the loop early, and the resize
  // below trims the vector to what was read.
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  for (;;) {
    // Past the size seen at the start, a small buffer tells whether the file grew.
    uint8_t more[4096];
    // Once the expected size is filled, reads continue into the small buffer and are appended, so
    // growth after the fstat is still read.
    const bool full = done == bytes.size();
    const size_t got = full ? ReadSome(fd.get(), more, sizeof more, path)
                            : ReadSome(fd.get(), bytes.data() + done, bytes.size() - done, path);
    if (got == 0) break;
    if (full) bytes.insert(bytes.end(), more, more + got);
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

size_t ReadFileInto(const std::string& path, const std::function<uint8_t*(size_t size)>& place,
                    TFileIdentity* identity) {
  TFileDescriptor fd(OpenRegularFile(path));
  const TFileIdentity opened = FileIdentityOf(fd.get(), path);
  if (identity != nullptr) *identity = opened;
  // The size recorded at open bounds the read; place gets exactly this many bytes to fill.
  const auto size = static_cast<size_t>(opened.size);
  uint8_t* data = place(size);
  size_t done = 0;
  while (done < size) {
    const size_t got = ReadSome(fd.get(), data + done, size - done, path);
    if (got == 0) break;
    done += got;
  }
  return done;
}

void ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
  TReplacingFile file(path);
  file.Write(data, size);
  file.Commit();
}

void CopyFileReplacing(const std::string& from, const std::string& to) {
  // This source gets no regular-file check. ENOENT returns quietly, and any other open failure
  // throws naming from.
  TFileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) {
    if (errno == ENOENT) return;
    Fail(from);
  }
  TReplacingFile copy(to);
  std::vector<uint8_t> chunk(1 << 20);
  // The loop ends when ReadSome returns 0 at end of file; each pass copies at most 1 MiB.
  while (const size_t got = ReadSome(source.get(), chunk.data(), chunk.size(), from))
    copy.Write(chunk.data(), got);
  copy.Commit();
}

void SyncDirectoryOf(const std::string& path) {
  TFileDescriptor directory(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

std::string LinkTarget(const std::string& path) {
  std::string current = path;
  std::string target;
  // ReadLink returning false ends the chain, both when current is no link and when nothing exists
  // there.
  for (int links = 0; ReadLink(current, target); ++links) {
    // After 40 links have been followed, one more fails with ELOOP, naming the path as given.
    if (links == kMaxLinks) {
      errno = ELOOP;
      Fail(path);
    }
    if (target.empty() || target.front() != '/') {
      // Taken from the link's directory, as the kernel does: "dir/" + "../x".
      const size_t slash = current.rfind('/');
      // Example: a link "dir/l" with target "../x" becomes "dir/../x"; a link named without a
      // slash keeps its target as it is, relative to the working directory.
      target.insert(0, slash == std::string::npos ? std::string() : current.substr(0, slash + 1));
    }
    current = std::move(target);
  }
  return current;
}

// --- TReplacingFile -------------------------------------------------------------

TReplacingFile::TReplacingFile(std::string path)
    : path_(std::move(path)),
      target_(LinkTarget(path_)),
      temporary_(TemporaryFileTemplate(target_)) {
  // Only a regular file is replaced: a device or a FIFO at the name stays.
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) throw ENotRegularFile(path_, KindOf(old.st_mode));
  // Saves killed before their rename left these; they would fill the disk.
  RemoveStaleTemporaryFiles(target_);
  // CreateTemporary rewrites the XXXXXX of temporary_ in place, so afterwards temporary_ names the
  // file actually made.
  fd_ = FileSystem().CreateTemporary(temporary_);
  if (fd_ < 0) Fail();
  // The new file keeps the permissions of the one it replaces.
  const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
  if (::fchmod(fd_, mode) != 0) {
    // A constructor that throws runs no destructor, so the descriptor is closed and the temporary
    // file unlinked here before throwing.
    const int error = errno;
    FileSystem().Close(fd_);
    ::unlink(temporary_.c_str());
    errno = error;
    Fail();
  }
}

TReplacingFile::~TReplacingFile() {
  if (fd_ >= 0) FileSystem().Close(fd_);
  // After a successful Commit the temporary name no longer exists; with KeepTemporary the file
  // stays for whoever recorded it.
  if (!committed_ && !keepTemporary_) ::unlink(temporary_.c_str());
}

void TReplacingFile::Fail() const {
  ruduv::Fail(path_);
}

size_t TReplacingFile::Read(void* buffer, size_t count) {
  // Reads back what has been written, up to size_. After Flush fd_ is -1, so nothing more is read.
  if (fd_ < 0 || position_ >= size_) return 0;
  // pread at position_ leaves the descriptor's own offset alone, since all positioning is done
  // through position_.
  const ssize_t got =
      ::pread(fd_, buffer, std::min(count, size_ - position_), static_cast<off_t>(position_));
  if (got < 0) Fail();
  position_ += static_cast<size_t>(got);
  return static_cast<size_t>(got);
}

void TReplacingFile::Write(const void* buffer, size_t count) {
  // Writing after Flush or Commit fails with EBADF.
  if (fd_ < 0) {
    errno = EBADF;
    Fail();
  }
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    // A short write advances the pointers, and the loop writes the rest.
    const ssize_t wrote = FileSystem().WriteAt(fd_, bytes, count, position_);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      Fail();
    }
    bytes += wrote;
    count -= static_cast<size_t>(wrote);
    position_ += static_cast<size_t>(wrote);
    // size_ only grows: seeking back and overwriting leaves the length as it was.
    size_ = std::max(size_, position_);
  }
}

void TReplacingFile::Flush() {
  if (fd_ < 0) return;
  if (FileSystem().Sync(fd_) != 0) Fail();
  // Taken after the sync and before the close, so it describes the flushed bytes that the rename
  // will put at the target.
  identity_ = FileIdentityOf(fd_, path_);
  const int fd = fd_;
  // Cleared before Close, so that a failing close is not repeated by the destructor and a second
  // Flush (from Commit) does nothing.
  fd_ = -1;
  if (FileSystem().Close(fd) != 0) Fail();
}

void TReplacingFile::Commit() {
  Flush();
  // The rename goes to target_, so a symbolic link at path_ stays a link and the file it names
  // gets the content.
  if (FileSystem().Rename(temporary_, target_) != 0) Fail();
  // Set only after the rename succeeds: a failed rename leaves committed_ false, and the
  // destructor then removes the temporary file.
  committed_ = true;
  // Any failure to sync the directory is ignored, since the rename has already taken place.
  SyncDirectoryOf(target_);
}

}  // namespace ruduv
