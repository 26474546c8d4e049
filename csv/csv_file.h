// A CSV file read a piece at a time, from its start as often as needed: an
// import reads it through at each of its steps rather than keeping its text,
// so that the text costs a buffer, not its size, in memory. Every step must
// read the same bytes, so a file that is written to meanwhile is refused.
#pragma once

#include <string>

#include "csv_text.h"
#include "format/file_io.h"

namespace ruduv::csv {

class TCsvFile : public TCsvSource {
 public:
  // Opens the file at `path`: ENotRegularFile (which this header gives its
  // users) for a folder, a FIFO or a device, and std::system_error naming the
  // path when it cannot be opened.
  explicit TCsvFile(std::string path);

  const std::string& Path() const { return path_; }
  size_t Size() const override { return static_cast<size_t>(opened_.size); }
  // ECsvProblem (TCsvFault::Changed) once the file is no longer as it was
  // opened, std::system_error naming the path when it cannot be read.
  size_t Read(char* into, size_t most) override;
  void Rewind() override;

 private:
  std::string path_;
  TFileDescriptor fd_;
  TFileIdentity opened_;
};

}  // namespace ruduv::csv
