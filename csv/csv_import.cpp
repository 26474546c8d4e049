/*
 * Imports a CSV in separate passes, each from a fresh reader that Reader rewinds to the start: the
 * constructor counts the rows, Check matches the header with the dataset's fields and parses every
 * row without keeping a value, and Append reads it all again, writing each parsed row into a new
 * record. dataset_ is set only at the end of a Check that went through, and Append works on that
 * dataset. ParseRow is shared by both steps and differs only in the callback, which Check leaves
 * empty and Append uses to fill fields.
 */
#include "csv_import.h"

#include <cstdint>

#include "csv_text.h"
#include "locale/cp1252.h"
#include "value_parse.h"

namespace ruduv::csv {
namespace {

// A null value clears the field; otherwise each type gets a native value of its own width, 16 bits
// for SmallInt and Boolean, 32 bits for Integer, Date and Time and a double for the rest of the
// numbers, before SetData.
void SetValue(TField& field, TFieldType type, const ParsedValue& value) {
  if (value.null) {
    field.Clear();
    return;
  }
  switch (type) {
    case TFieldType::SmallInt:
    case TFieldType::Boolean: {
      const auto native = static_cast<int16_t>(value.integer);
      field.SetData(&native);
      return;
    }
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time: {
      const auto native = static_cast<int32_t>(value.integer);
      field.SetData(&native);
      return;
    }
    case TFieldType::Double:
    case TFieldType::Currency:
    case TFieldType::DateTime:
      field.SetData(&value.real);
      return;
    default:
      field.setAsString(value.bytes);  // texts, and memo and BLOB bytes
      return;
  }
}

}  // namespace

TCsvImport::TCsvImport(std::string_view text) : text_(text) {
  CountRows();
}

TCsvImport::TCsvImport(TCsvSource& source) : source_(&source) {
  CountRows();
}

TCsvReader TCsvImport::Reader() const {
  // A text in memory needs no rewind; a source is rewound so that every step starts at its first
  // byte.
  if (source_ == nullptr) return TCsvReader(text_);
  source_->Rewind();
  return TCsvReader(*source_);
}

void TCsvImport::CountRows() {
  TCsvReader reader = Reader();
  // Read as UTF-8, it would be a header of NUL bytes and broken characters.
  if (const TUtf16 order = Utf16Order(reader.Beginning()); order != TUtf16::None)
    throw ECsvProblem({.fault = TCsvFault::Utf16, .bigEndian = order == TUtf16::BigEndian});
  CsvRecord record;
  // Next skips empty lines, so a text that is only blank lines has no header either; with a
  // header, three rows and a blank line, rows_ ends as 3.
  if (!reader.Next(record)) throw ECsvProblem({.fault = TCsvFault::NoHeader});
  while (reader.Next(record)) ++rows_;
}

void TCsvImport::ReadHeader(VEziviRavazez& dataset) {
  TCsvReader reader = Reader();
  CsvRecord header;
  // CountRows already found a header here; a file changed since then throws from Read instead.
  reader.Next(header);
  columns_.clear();
  names_.clear();
  for (const std::string_view name : header.fields) {
    // The column number is counted from 1 before this name is added, so the third name reports
    // column 3.
    TCsvProblem problem{.line = header.line,
                        .column = static_cast<int>(names_.size()) + 1,
                        .columnName = std::string(name)};
    std::string cp1252;
    // A name with no Windows-1252 form can match no field and is reported as unknown.
    TField* field = Utf8ToCp1252(name, cp1252) ? dataset.FindField(cp1252) : nullptr;
    if (field == nullptr || field->FieldNo() <= 0) {  // none, or a calculated one
      problem.fault = TCsvFault::UnknownColumn;
      throw ECsvProblem(std::move(problem));
    }
    // Columns are compared by field, so two names that FindField resolves to the same field count
    // as a duplicate.
    for (const Column& other : columns_) {
      if (other.field == field) {
        problem.fault = TCsvFault::DuplicateColumn;
        throw ECsvProblem(std::move(problem));
      }
    }
    // FieldNo counts from 1, and the store's field list from 0.
    columns_.push_back({field, dataset.Store()->FieldAt(field->FieldNo() - 1)});
    names_.emplace_back(name);
  }
}

template <typename TUse>
void TCsvImport::ParseRow(const CsvRecord& record, ParsedValue& value, TUse use) const {
  TCsvProblem problem{.line = record.line};
  // For example, a row of 3 values under 4 columns reports values 3 and columns 4.
  if (record.fields.size() != columns_.size()) {
    problem.fault = TCsvFault::ValueCount;
    problem.values = record.fields.size();
    problem.columns = columns_.size();
    throw ECsvProblem(std::move(problem));
  }
  for (size_t c = 0; c < columns_.size(); ++c) {
    // AutoInc columns are neither parsed nor given to `use`, so whatever the row holds there is
    // ignored.
    if (columns_[c].descriptor->type == TFieldType::AutoInc) continue;
    // ParseValue fills the fault and its details into `problem`; the column number and name are
    // added here.
    if (!ParseValue(*columns_[c].descriptor, record.fields[c], value, problem)) {
      problem.column = static_cast<int>(c) + 1;
      problem.columnName = names_[c];
      throw ECsvProblem(std::move(problem));
    }
    use(columns_[c], value);
  }
}

void TCsvImport::Check(VEziviRavazez& dataset, const TProgress& progress) {
  dataset.CheckActive();
  // Cleared first, so that a Check that throws leaves no dataset for Append.
  dataset_ = nullptr;
  ReadHeader(dataset);
  TCsvReader reader = Reader();
  CsvRecord record;
  reader.Next(record);
  ParsedValue value;
  // The total is the reader's size, so the percentage is the share of the bytes read so far.
  TProgressSteps steps(progress, reader.Size());
  while (reader.Next(record)) {
    ParseRow(record, value, [](const Column&, const ParsedValue&) {});
    steps.Report(reader.Position());
  }
  dataset_ = &dataset;
}

void TCsvImport::Append(const TProgress& progress) {
  // Needs a Check that went through, since dataset_ is null otherwise.
  VEziviRavazez& dataset = *dataset_;
  TCsvReader reader = Reader();
  CsvRecord record;
  reader.Next(record);
  ParsedValue value;
  TProgressSteps steps(progress, reader.Size());
  // The controls hear of the new records once, at the end, not at every post.
  dataset.DisableControls();
  try {
    while (reader.Next(record)) {
      dataset.Append();
      try {
        ParseRow(record, value, [](const Column& column, const ParsedValue& parsed) {
          SetValue(*column.field, column.descriptor->type, parsed);
        });
        dataset.Post();
      } catch (...) {
        // Cancels the half-filled new record so that it is not left in insert state, then passes
        // the error on; the rows posted before it stay.
        if (dataset.State() == dsInsert) dataset.Cancel();
        throw;
      }
      steps.Report(reader.Position());
    }
  } catch (...) {
    // Re-enables the controls on any failure, so that every DisableControls is matched by an
    // EnableControls.
    dataset.EnableControls();
    throw;
  }
  dataset.EnableControls();
}

}  // namespace ruduv::csv
