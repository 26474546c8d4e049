// The rows of a CSV appended to a dataset as new records, all or none. The CSV
// is the one export writes: a header naming fields of the dataset (in any
// order, any case; a column may be left out), then rows of values in the form
// value_text.h prints them (value_parse.h). Every row is checked before the
// first is appended, and the first problem raises ECsvProblem
// (csv_problem.h) with its line and column. AutoInc columns are ignored: the
// table numbers new records itself.
//
// The text is read again at each step rather than kept as values, so a
// million rows cost little more memory than the text itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "csv_problem.h"
#include "csv_progress.h"
#include "dataset/ezivi_ravazez.h"
#include "format/file_io.h"
#include "store/field_descriptor.h"

namespace ruduv::csv {

// The bytes of the CSV file at `path`, read whole: ENotRegularFile (which
// this header gives its users) for a folder, a FIFO or a device, and
// std::system_error naming the path when it cannot be read.
std::vector<uint8_t> ReadCsvFile(const std::string& path);

class TCsvImport {
 public:
  using TProgress = TCsvProgress;

  // Reads `text` (kept by the caller until the import is done) through: a text
  // that is not CSV, is UTF-16 rather than UTF-8, or has no header, raises
  // ECsvProblem.
  explicit TCsvImport(std::string_view text);

  // The rows after the header.
  int RowCount() const { return rows_; }

  // Matches the header's columns with the fields of the open `dataset` and
  // checks every value against its field.
  void Check(VEziviRavazez& dataset, const TProgress& progress = {});
  // Appends every row to the dataset Check was given, each through Append and
  // Post, with its controls disabled meanwhile. An error in a post (an event
  // handler's) cancels that record and passes on; the rows appended before
  // it stay.
  void Append(const TProgress& progress = {});

 private:
  struct Column {
    TField* field = nullptr;
    const TRuduvField* descriptor = nullptr;
  };

  void ReadHeader(VEziviRavazez& dataset);

  std::string_view text_;
  int rows_ = 0;
  VEziviRavazez* dataset_ = nullptr;
  std::vector<Column> columns_;
  std::vector<std::string> names_;  // the columns' names as the header gives them
};

}  // namespace ruduv::csv
