#include "csv_import.h"

#include <cstdint>

#include "csv_text.h"
#include "locale/cp1252.h"
#include "value_parse.h"

namespace ruduv::csv {
namespace {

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

std::vector<uint8_t> ReadCsvFile(const std::string& path) {
  return ReadWholeFile(path);
}

TCsvImport::TCsvImport(std::string_view text) : text_(text) {
  // Read as UTF-8, it would be a header of NUL bytes and broken characters.
  if (const TUtf16 order = Utf16Order(text_); order != TUtf16::None)
    throw ECsvProblem({.fault = TCsvFault::Utf16, .bigEndian = order == TUtf16::BigEndian});
  TCsvReader reader(text_);
  CsvRecord record;
  if (!reader.Next(record)) throw ECsvProblem({.fault = TCsvFault::NoHeader});
  while (reader.Next(record)) ++rows_;
}

void TCsvImport::ReadHeader(VEziviRavazez& dataset) {
  TCsvReader reader(text_);
  CsvRecord header;
  reader.Next(header);
  columns_.clear();
  names_.clear();
  for (const std::string_view name : header.fields) {
    TCsvProblem problem{.line = header.line,
                        .column = static_cast<int>(names_.size()) + 1,
                        .columnName = std::string(name)};
    std::string cp1252;
    TField* field = Utf8ToCp1252(name, cp1252) ? dataset.FindField(cp1252) : nullptr;
    if (field == nullptr || field->FieldNo() <= 0) {  // none, or a calculated one
      problem.fault = TCsvFault::UnknownColumn;
      throw ECsvProblem(std::move(problem));
    }
    for (const Column& other : columns_) {
      if (other.field == field) {
        problem.fault = TCsvFault::DuplicateColumn;
        throw ECsvProblem(std::move(problem));
      }
    }
    columns_.push_back({field, dataset.Store()->FieldAt(field->FieldNo() - 1)});
    names_.emplace_back(name);
  }
}

void TCsvImport::Check(VEziviRavazez& dataset, const TProgress& progress) {
  dataset.CheckActive();
  dataset_ = nullptr;
  ReadHeader(dataset);
  TCsvReader reader(text_);
  CsvRecord record;
  reader.Next(record);
  ParsedValue value;
  TProgressSteps steps(progress, reader.Size());
  while (reader.Next(record)) {
    TCsvProblem problem{.line = record.line};
    if (record.fields.size() != columns_.size()) {
      problem.fault = TCsvFault::ValueCount;
      problem.values = record.fields.size();
      problem.columns = columns_.size();
      throw ECsvProblem(std::move(problem));
    }
    for (size_t c = 0; c < columns_.size(); ++c) {
      if (columns_[c].descriptor->type == TFieldType::AutoInc) continue;
      if (!ParseValue(*columns_[c].descriptor, record.fields[c], value, problem)) {
        problem.column = static_cast<int>(c) + 1;
        problem.columnName = names_[c];
        throw ECsvProblem(std::move(problem));
      }
    }
    steps.Report(reader.Position());
  }
  dataset_ = &dataset;
}

void TCsvImport::Append(const TProgress& progress) {
  VEziviRavazez& dataset = *dataset_;
  TCsvReader reader(text_);
  CsvRecord record;
  reader.Next(record);
  ParsedValue value;
  TCsvProblem unused;
  TProgressSteps steps(progress, reader.Size());
  // The controls hear of the new records once, at the end, not at every post.
  dataset.DisableControls();
  try {
    while (reader.Next(record)) {
      dataset.Append();
      try {
        for (size_t c = 0; c < columns_.size(); ++c) {
          const TFieldType type = columns_[c].descriptor->type;
          if (type == TFieldType::AutoInc) continue;
          ParseValue(*columns_[c].descriptor, record.fields[c], value, unused);
          SetValue(*columns_[c].field, type, value);
        }
        dataset.Post();
      } catch (...) {
        if (dataset.State() == dsInsert) dataset.Cancel();
        throw;
      }
      steps.Report(reader.Position());
    }
  } catch (...) {
    dataset.EnableControls();
    throw;
  }
  dataset.EnableControls();
}

}  // namespace ruduv::csv
