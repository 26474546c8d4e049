// ruduv dump FILE [--format json|csv] [--order FIELDS [--desc]]
//                 [--filter EXPR] [--ci]:
// the records a dataset shows, in its order: store order, or the index order
// of FIELDS (an IndexFieldNames text), descending on request; only those that
// pass the filter expression EXPR when one is given. --ci ignores case
// wherever the command compares texts: in the order and in the filter.
#include <memory>

#include "csv.h"
#include "locale/cp1252.h"
#include "table_file.h"
#include "tool.h"
#include "value_text.h"

namespace ruduv::tool {
namespace {

enum class Format { kJson, kCsv };

void DumpJson(const VEziviRavazez& dataset, std::ostream& out) {
  const TRuduvCursor& store = *dataset.Store();
  out << "{\"fields\":[";
  for (int i = 0; i < store.FieldCount(); ++i) {
    const TRuduvField& field = *store.FieldAt(i);
    out << (i ? "," : "") << "{\"name\":" << JsonString(Cp1252ToUtf8(field.name)) << ",\"type\":\""
        << FieldTypeName(field.type) << "\",\"size\":" << field.declaredSize << '}';
  }
  out << "],\"comment\":"
      << (store.comment.empty() ? "null" : JsonString(Cp1252ToUtf8(store.comment)))
      << ",\"records\":[";
  std::vector<std::string> keys;
  for (int i = 0; i < store.FieldCount(); ++i)
    keys.push_back(JsonString(Cp1252ToUtf8(store.FieldAt(i)->name)) + ":");
  bool first = true;
  for (const TRecordEntry* entry : dataset.VisibleList()) {
    out << (first ? "\n{" : ",\n{");
    first = false;
    for (int i = 0; i < store.FieldCount(); ++i) {
      out << (i ? "," : "") << keys[static_cast<size_t>(i)]
          << JsonValue(PrintValue(*store.FieldAt(i), entry->data));
    }
    out << '}';
  }
  out << (first ? "]}\n" : "\n]}\n");
}

void DumpCsv(const VEziviRavazez& dataset, std::ostream& out) {
  const TRuduvCursor& store = *dataset.Store();
  std::vector<std::string> row;
  for (int i = 0; i < store.FieldCount(); ++i) row.push_back(Cp1252ToUtf8(store.FieldAt(i)->name));
  WriteCsvRecord(out, row);
  for (const TRecordEntry* entry : dataset.VisibleList()) {
    row.clear();
    for (int i = 0; i < store.FieldCount(); ++i)
      row.push_back(PrintValue(*store.FieldAt(i), entry->data).text);
    WriteCsvRecord(out, row);
  }
}

}  // namespace

int RunDump(const std::vector<std::string>& args, Streams io) {
  std::string path;
  Format format = Format::kJson;
  std::string order;
  std::string filter;
  bool ignoreCase = false;
  TRuduvSortOptions sortOptions;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--format") {
      if (i + 1 >= args.size()) throw UsageError("--format needs json or csv");
      const std::string& name = args[++i];
      if (name == "json") {
        format = Format::kJson;
      } else if (name == "csv") {
        format = Format::kCsv;
      } else {
        throw UsageError("unknown format '" + name + "' (json or csv)");
      }
    } else if (args[i] == "--order") {
      if (i + 1 >= args.size()) throw UsageError("--order needs a list of fields");
      order = args[++i];
    } else if (args[i] == "--filter") {
      if (i + 1 >= args.size()) throw UsageError("--filter needs an expression");
      filter = args[++i];
    } else if (args[i] == "--desc") {
      sortOptions.Include(vsoDescendSort);
    } else if (args[i] == "--ci") {
      ignoreCase = true;
    } else if (!args[i].empty() && args[i][0] == '-') {
      throw UsageError("unknown option '" + args[i] + "'");
    } else if (path.empty()) {
      path = args[i];
    } else {
      throw UsageError("dump takes one file");
    }
  }
  if (path.empty()) throw UsageError("dump needs a file");
  std::string orderCp1252;
  if (!Utf8ToCp1252(order, orderCp1252))
    throw UsageError("--order holds a character a table cannot");
  std::string filterCp1252;
  if (!Utf8ToCp1252(filter, filterCp1252))
    throw UsageError("--filter holds a character a table cannot");
  TFilterOptions filterOptions;
  if (ignoreCase) {
    sortOptions.Include(vsoCaseInsensitive);
    filterOptions.Include(foCaseInsensitive);
  }
  VEziviRavazez dataset;
  dataset.setIndexFieldNames(orderCp1252);
  dataset.setSortOptions(sortOptions);
  // A syntax error is reported here, before the file is read; a field the
  // table does not have when the dataset opens.
  dataset.setFilter(filterCp1252);
  dataset.setFilterOptions(filterOptions);
  dataset.setFiltered(!filterCp1252.empty());
  OpenTableDataset(path, dataset);
  if (format == Format::kJson) {
    DumpJson(dataset, io.out);
  } else {
    DumpCsv(dataset, io.out);
  }
  return kExitOk;
}

}  // namespace ruduv::tool
