/*
 * Fills a TFileIdentity from stat data, either for an open descriptor, where a failed fstat
 * throws, or for a path, where any failed stat yields no identity.
 */
#include "format/file_identity.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace ruduv {
namespace {

// Only st_mtim's seconds and nanoseconds are kept; st_size is widened to int64_t.
TFileIdentity IdentityOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

}  // namespace

TFileIdentity FileIdentityOf(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw std::system_error(errno, std::generic_category(), path);
  return IdentityOf(info);
}

std::optional<TFileIdentity> FileIdentityAt(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace ruduv
