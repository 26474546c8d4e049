// ruduv import CSV FILE: appends the rows of a UTF-8 CSV file to a table, each
// through the dataset's insert and post, and saves the table once. The CSV is
// the one export writes: a header naming fields of the table (in any order,
// any case; a column may be left out), then rows of values in the form the
// tool prints them (value_parse.h). Every row is checked before the table
// changes: the first bad value is reported with its line and column, and the
// table file stays as it was. AutoInc columns are ignored: the table numbers
// new records itself. The table's lock is held from its open to its save: a
// table that another writer holds is refused and left as it was.
#include <string_view>

#include "csv.h"
#include "dataset/ruduv_table.h"
#include "format/file_io.h"
#include "locale/cp1252.h"
#include "passwords.h"
#include "table_file.h"
#include "tool.h"
#include "value_parse.h"

namespace ruduv::tool {
namespace {

struct Column {
  TField* field = nullptr;  // none for an ignored column
  const TRuduvField* descriptor = nullptr;
  std::string name;  // as the header gives it
};

std::vector<Column> ReadHeader(const CsvRecord& header, TRuduvTable& table,
                               const std::string& where) {
  std::vector<Column> columns;
  for (const std::string& name : header.fields) {
    std::string cp1252;
    TField* field = Utf8ToCp1252(name, cp1252) ? table.FindField(cp1252) : nullptr;
    if (field == nullptr)
      throw InputError(where + ": unknown column '" + name + "': the table has no such field");
    for (const Column& other : columns)
      if (other.field == field) throw InputError(where + ": column '" + name + "' is given twice");
    const TRuduvField* descriptor = table.Store()->FieldAt(field->FieldNo() - 1);
    columns.push_back({field, descriptor, name});
  }
  return columns;
}

void SetValue(TField& field, FieldType type, const ParsedValue& value) {
  if (value.null) {
    field.Clear();
    return;
  }
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Boolean: {
      const auto native = static_cast<int16_t>(value.integer);
      field.SetData(&native);
      return;
    }
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time: {
      const auto native = static_cast<int32_t>(value.integer);
      field.SetData(&native);
      return;
    }
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::DateTime:
      field.SetData(&value.real);
      return;
    default:
      field.setAsString(value.bytes);  // texts, and memo and BLOB bytes
      return;
  }
}

}  // namespace

int RunImport(const std::vector<std::string>& args, Streams io) {
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' ||
      args[1][0] == '-')
    throw UsageError("import takes a CSV file and a table file");
  const std::string& csvPath = args[0];
  const std::string& tablePath = args[1];
  const std::vector<uint8_t> bytes = ReadWholeFile(csvPath);
  std::vector<CsvRecord> records;
  try {
    records = ReadCsv(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const CsvError& e) {
    throw InputError(csvPath + ": " + e.what());
  }
  if (records.empty()) throw InputError(csvPath + ": no header line");

  TRuduvTable table;
  table.setTableName(tablePath);
  table.setWriteLock(true);
  table.setPassword(TablePassword());
  table.Open();
  const std::vector<Column> columns = ReadHeader(records[0], table, csvPath);

  // Every value is read before the table changes.
  std::vector<std::vector<ParsedValue>> rows;
  rows.reserve(records.size() - 1);
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    const std::string line = csvPath + ": line " + std::to_string(record.line);
    if (record.fields.size() != columns.size())
      throw InputError(line + ": " + std::to_string(record.fields.size()) + " values for " +
                       std::to_string(columns.size()) + " columns");
    std::vector<ParsedValue>& values = rows.emplace_back(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].descriptor->type == FieldType::AutoInc) continue;
      std::string reason;
      if (!ParseValue(*columns[c].descriptor, record.fields[c], values[c], reason))
        throw InputError(line + ", column " + std::to_string(c + 1) + " (" + columns[c].name +
                         "): " + reason);
    }
  }

  for (const std::vector<ParsedValue>& values : rows) {
    table.Append();
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c].descriptor->type != FieldType::AutoInc)
        SetValue(*columns[c].field, columns[c].descriptor->type, values[c]);
    table.Post();
  }
  table.SaveToDisk();
  table.MarkSaved();
  io.out << "imported " << rows.size() << " records into " << tablePath << '\n';
  return kExitOk;
}

}  // namespace ruduv::tool
