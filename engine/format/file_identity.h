// What tells one version of a file from another without reading it: its
// device and inode (a file replaced by a rename is a new inode), its size and
// its modification time to the nanosecond. A table remembers the identity of
// the file it loaded or saved, so it can tell when another program has
// written the file since.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ruduv {

struct TFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;

  bool operator==(const TFileIdentity&) const = default;
};

// The identity of the open file `fd`; std::system_error naming `path` when it
// cannot be had.
TFileIdentity FileIdentityOf(int fd, const std::string& path);
// The identity of the file at `path` now; none when there is no file there (or
// it cannot be reached).
std::optional<TFileIdentity> FileIdentityAt(const std::string& path);

}  // namespace ruduv
