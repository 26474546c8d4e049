#include "csv_file.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace ruduv::csv {

TCsvFile::TCsvFile(std::string path)
    : path_(std::move(path)), fd_(OpenRegularFile(path_)), opened_(FileIdentityOf(fd_.get(), path_)) {}

size_t TCsvFile::Read(char* into, size_t most) {
  // A write changes the size or the modification time; a file put at the
  // name meanwhile does not matter, the open one is read.
  if (FileIdentityOf(fd_.get(), path_) != opened_)
    throw ECsvProblem({.fault = TCsvFault::Changed});
  return ReadSome(fd_.get(), reinterpret_cast<uint8_t*>(into), most, path_);
}

void TCsvFile::Rewind() {
  if (::lseek(fd_.get(), 0, SEEK_SET) < 0)
    throw std::system_error(errno, std::generic_category(), path_);
}

}  // namespace ruduv::csv
