// ruduv dump FILE [--format json|csv] [--order FIELDS [--desc] [--ci]]: the
// records a dataset shows, in its order: store order, or the index order of
// FIELDS (an IndexFieldNames text), descending and ignoring case on request.
#include <memory>

#include "locale/cp1252.h"
#include "table_csv.h"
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

}  // namespace

int RunDump(const std::vector<std::string>& args, Streams io) {
  std::string path;
  Format format = Format::kJson;
  std::string order;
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
    } else if (args[i] == "--desc") {
      sortOptions.Include(vsoDescendSort);
    } else if (args[i] == "--ci") {
      sortOptions.Include(vsoCaseInsensitive);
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
  VEziviRavazez dataset;
  dataset.setIndexFieldNames(orderCp1252);
  dataset.setSortOptions(sortOptions);
  OpenTableDataset(path, dataset);
  if (format == Format::kJson) {
    DumpJson(dataset, io.out);
  } else {
    WriteTableCsv(dataset, io.out);
  }
  return kExitOk;
}

}  // namespace ruduv::tool
