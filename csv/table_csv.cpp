/*
 * Writes a table's records as CSV text. WriteCsvRecords emits a header row of field names
 * converted from Windows-1252 to UTF-8, then one row per record entry built from PrintValue.
 * WriteTableCsv feeds it the dataset's visible list. ExportTableCsv builds the whole text in
 * memory before handing it to ReplaceFile in one call.
 */
#include "table_csv.h"

#include <filesystem>
#include <sstream>

#include "csv_text.h"
#include "format/file_io.h"
#include "locale/cp1252.h"
#include "value_text.h"

namespace ruduv::csv {

void WriteCsvRecords(const TRuduvCursor& store, const std::vector<const TRecordEntry*>& records,
                     std::ostream& out, const TCsvProgress& progress) {
  std::vector<std::string> row;
  for (int i = 0; i < store.FieldCount(); ++i) row.push_back(Cp1252ToUtf8(store.FieldAt(i)->name));
  WriteCsvRecord(out, row);
  TProgressSteps steps(progress, records.size());
  for (size_t r = 0; r < records.size(); ++r) {
    const TRecordEntry* entry = records[r];
    // Reported before each record is written, with the index of the record about to be written.
    steps.Report(r);
    row.clear();
    // The row takes only .text, so a null value (kind kNull, empty text) goes in as an empty
    // string, the form ParseValue reads back as null.
    for (int i = 0; i < store.FieldCount(); ++i)
      row.push_back(PrintValue(*store.FieldAt(i), entry->data).text);
    WriteCsvRecord(out, row);
  }
}

int WriteTableCsv(const VEziviRavazez& dataset, std::ostream& out, const TCsvProgress& progress) {
  const auto& visible = dataset.VisibleList();
  WriteCsvRecords(*dataset.Store(), {visible.begin(), visible.end()}, out, progress);
  return static_cast<int>(visible.size());
}

int ExportTableCsv(const VEziviRavazez& dataset, const std::string& csvPath,
                   const TCsvProgress& progress) {
  std::ostringstream out;
  const int records = WriteTableCsv(dataset, out, progress);
  const std::string text = std::move(out).str();
  ReplaceFile(csvPath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return records;
}

bool IsTableFile(const std::string& csvPath, const std::string& tablePath) {
  std::error_code error;
  // The error_code overload returns false instead of throwing when a path does not exist, so a CSV
  // path that is not yet created never counts as the table file.
  return std::filesystem::equivalent(tablePath, csvPath, error);
}

}  // namespace ruduv::csv
