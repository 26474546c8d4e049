// Whole-file reading and safe replacement of files. A file is replaced as a
// whole: the new bytes go to a temporary file in the same directory (named as
// temporary_files.h says), are flushed to disk, and take the old name in one
// rename, so the old file is never half-overwritten. Writing goes through
// FileSystem() (file_system.h). Failures throw std::system_error naming the
// path being replaced (or read).
//
// Only regular files are read or replaced: a path naming a directory, a FIFO,
// a device or a socket raises ENotRegularFile before anything is read or
// written (a FIFO is never opened in a way that waits for a writer, and a
// device such as /dev/zero, which never ends, is never read).
//
// A symbolic link (or a chain of them) is followed to the file it names at
// the time of the replacement: the temporary file is made beside that file,
// which gets the new content, and the link stays a link.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/byte_stream.h"
#include "format/file_identity.h"

namespace ruduv {

// A path that names something other than a regular file. what():
// "/dev/zero is a character device, not a regular file".
class ENotRegularFile : public std::runtime_error {
 public:
  enum class TKind { Directory, Fifo, CharacterDevice, BlockDevice, Socket, Other };
  ENotRegularFile(const std::string& path, TKind kind);
  const std::string& Path() const { return path_; }
  TKind Kind() const { return kind_; }

 private:
  std::string path_;
  TKind kind_;
};

// An open file descriptor (or -1), closed when it goes.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor();
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool FileExists(const std::string& path);
// Raises ENotRegularFile when `path` names something other than a regular
// file; nothing when it names a regular file or nothing at all.
void CheckRegularFile(const std::string& path);
std::vector<uint8_t> ReadWholeFile(const std::string& path);
// The regular file at `path`, open to read (a descriptor for TFileDescriptor):
// ENotRegularFile for anything else, std::system_error naming `path` when it
// cannot be opened.
int OpenRegularFile(const std::string& path);
// Reads up to `size` bytes of `fd`, the file at `path`, retrying interrupted
// reads: how many, 0 at the end; std::system_error naming `path` on a failure.
size_t ReadSome(int fd, uint8_t* data, size_t size, const std::string& path);
// Reads the file at `path` into the memory that `place` gives for the size the
// file has when it is opened; returns how many bytes were read (fewer when the
// file shrank meanwhile; what it grew by is not read). `identity`, when given,
// receives the file's identity as it was opened.
size_t ReadFileInto(const std::string& path, const std::function<uint8_t*(size_t size)>& place,
                    TFileIdentity* identity = nullptr);
void ReplaceFile(const std::string& path, const uint8_t* data, size_t size);
inline void ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  ReplaceFile(path, bytes.data(), bytes.size());
}
// Replaces `to` with a copy of `from`, safely as above; nothing happens when
// `from` does not exist.
void CopyFileReplacing(const std::string& from, const std::string& to);

// Flushes the directory that holds `path` to the disk, so that a rename or a
// removal there lasts; a directory that cannot be opened is left alone.
void SyncDirectoryOf(const std::string& path);

// The path of the file that `path` names once its symbolic links are followed:
// `path` itself when it is no link (or does not exist), else the target of
// the last link of the chain, a relative target taken from the link's own
// directory. The file itself need not exist. std::system_error naming `path`
// when the chain loops or is too long (ELOOP).
std::string LinkTarget(const std::string& path);

// The new content of the file at `path` (its links followed, as LinkTarget
// says), written as a stream (seeking back is allowed) into a temporary file
// beside it, which takes the file's permissions. Commit makes it the file at
// `path`; destroyed before that, the temporary file is removed and `path` is
// untouched. Creating one first removes the temporary files of `path` that
// ended processes left.
class TReplacingFile : public TStream {
 public:
  explicit TReplacingFile(std::string path);
  ~TReplacingFile() override;
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  void Seek(size_t position) override { position_ = position; }
  size_t Position() const override { return position_; }
  size_t Size() const override { return size_; }

  // Flushes the bytes to the disk and closes the temporary file; no more
  // writes after it.
  void Flush();
  // Flushes when not done yet, then gives the temporary file the name `path`.
  void Commit();
  // The identity of the new file, which the rename keeps (after Flush).
  const TFileIdentity& Identity() const { return identity_; }
  // The path as given, the file replaced (the path's links followed) and
  // the temporary file.
  const std::string& Path() const { return path_; }
  const std::string& Target() const { return target_; }
  const std::string& Temporary() const { return temporary_; }
  // From now on the temporary file stays when the replacement goes without
  // its commit: a set's record names it (replacing_file_set.h).
  void KeepTemporary() { keepTemporary_ = true; }

 private:
  [[noreturn]] void Fail() const;

  std::string path_;    // as given: errors name it
  std::string target_;  // the file replaced: path_ with its links followed
  std::string temporary_;
  int fd_ = -1;
  size_t position_ = 0;
  size_t size_ = 0;
  bool committed_ = false;
  bool keepTemporary_ = false;
  TFileIdentity identity_;
};

}  // namespace ruduv
