// Whole-file reading and safe replacement of files. A file is replaced as a
// whole: the new bytes go to a temporary file in the same directory, are
// flushed to disk, and take the old name in one rename, so the old file is
// never half-overwritten. Failures throw std::system_error naming the path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruduv {

bool FileExists(const std::string& path);
std::vector<uint8_t> ReadWholeFile(const std::string& path);
void ReplaceFile(const std::string& path, const uint8_t* data, size_t size);
inline void ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  ReplaceFile(path, bytes.data(), bytes.size());
}

}  // namespace ruduv
