// The rows of a CSV appended to a dataset as new records, all or none. The CSV
// is the one export writes: a header naming fields of the dataset (in any
// order, any case; a column may be left out), then rows of values in the form
// value_text.h prints them (value_parse.h). Every row is checked before the
// first is appended, and the first problem raises ECsvProblem
// (csv_problem.h) with its line and column. AutoInc columns are ignored: the
// table numbers new records itself.
//
// The text is read again at each step rather than kept as values, and a file
// (csv_file.h) is read a piece at a time, so the rows cost the records they
// become, not their text as well.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "csv_file.h"
#include "csv_problem.h"
#include "csv_progress.h"
#include "csv_text.h"
#include "dataset/ezivi_ravazez.h"
#include "store/field_descriptor.h"
#include "value_parse.h"

namespace ruduv::csv {

class TCsvImport {
 public:
  using TProgress = TCsvProgress;

  // Reads `text` (kept by the caller until the import is done) through: a text
  // that is not CSV, is UTF-16 rather than UTF-8, or has no header, raises
  // ECsvProblem.
  explicit TCsvImport(std::string_view text);
  // The same of `source` (kept by the caller until the import is done), which
  // each step reads from its start: a file (csv_file.h) written to meanwhile
  // raises ECsvProblem (TCsvFault::Changed) at any step, and one that cannot
  // be read std::system_error.
  explicit TCsvImport(TCsvSource& source);

  // The rows after the header.
  int RowCount() const { return rows_; }

  // Matches the header's columns with the fields of the open `dataset` and
  // checks every value against its field.
  void Check(VEziviRavazez& dataset, const TProgress& progress = {});
  // Appends every row to the dataset Check was given, each through Append and
  // Post, with its controls disabled meanwhile. An error in a post (an event
  // handler's) cancels that record and passes on, as does a row that no
  // longer reads as checked (the file changed); the rows appended before it
  // stay.
  void Append(const TProgress& progress = {});

 private:
  struct Column {
    TField* field = nullptr;
    const TRuduvField* descriptor = nullptr;
  };

  // A reader of the text from its start.
  TCsvReader Reader() const;
  void CountRows();
  void ReadHeader(VEziviRavazez& dataset);
  // The record's values, each parsed for its column into `value` and given
  // to `use`: the first problem raises ECsvProblem.
  template <typename TUse>
  void ParseRow(const CsvRecord& record, ParsedValue& value, TUse use) const;

  std::string_view text_;
  TCsvSource* source_ = nullptr;
  int rows_ = 0;
  VEziviRavazez* dataset_ = nullptr;
  std::vector<Column> columns_;
  std::vector<std::string> names_;  // the columns' names as the header gives them
};

}  // namespace ruduv::csv
