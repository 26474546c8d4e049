// ruduv dump FILE [--format json|csv] [--order FIELDS [--desc]] [--filter EXPR]
//                [--locate FIELDS=VALUES [--partial]] [--ci]:
// the records a dataset shows, in its order: store order, or the index order
// of FIELDS (an IndexFieldNames text), descending on request; only those that
// pass the filter expression EXPR when one is given. With --locate, only the
// record that a locate over that visible list finds (none when nothing
// matches): the values are separated by ";" like the fields, one value is
// passed alone and several as an array, and there must be as many values as
// fields (a usage error otherwise). --ci ignores case wherever the
// command compares texts: in the order, the filter and the locate; --ci or
// --partial make the locate compare value by value, neither the key search.
#include <algorithm>
#include <memory>
#include <optional>

#include "cp1252_argument.h"
#include "data/variant.h"
#include "json_text.h"
#include "locale/cp1252.h"
#include "table_csv.h"
#include "table_file.h"
#include "tool.h"

namespace ruduv::tool {
namespace {

enum class Format { kJson, kCsv };

using Records = std::vector<const TRecordEntry*>;

void DumpJson(const VEziviRavazez& dataset, const Records& records, std::ostream& out) {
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
  for (const TRecordEntry* entry : records) {
    out << (first ? "\n{" : ",\n{");
    first = false;
    for (int i = 0; i < store.FieldCount(); ++i) {
      out << (i ? "," : "") << keys[static_cast<size_t>(i)]
          << JsonValue(csv::PrintValue(*store.FieldAt(i), entry->data));
    }
    out << '}';
  }
  out << (first ? "]}\n" : "\n]}\n");
}

// The fields and the key values of "FIELDS=VALUES", split at the first "=".
struct LocateKey {
  std::string fields;
  Variant values;
};

LocateKey ParseLocate(const std::string& argument) {
  const size_t equals = argument.find('=');
  if (equals == std::string::npos) throw UsageError("--locate needs FIELDS=VALUES");
  LocateKey key{Cp1252Argument(argument.substr(0, equals), "--locate"), {}};
  const std::string values = Cp1252Argument(argument.substr(equals + 1), "--locate");
  std::vector<Variant> items;
  for (size_t start = 0;;) {
    const size_t end = values.find(';', start);
    items.emplace_back(values.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // One value for each field, as the locate pairs them.
  const auto names = static_cast<size_t>(std::count(key.fields.begin(), key.fields.end(), ';')) + 1;
  if (names != items.size())
    throw UsageError("--locate names " + Counted(static_cast<long long>(names), "field") +
                     " but gives " + Counted(static_cast<long long>(items.size()), "value"));
  key.values = items.size() == 1 ? items.front() : Variant(std::move(items));
  return key;
}

}  // namespace

int RunDump(const std::vector<std::string>& args, Streams io) {
  std::string path;
  Format format = Format::kJson;
  std::string order;
  std::string filter;
  bool ignoreCase = false;
  TRuduvSortOptions sortOptions;
  std::optional<LocateKey> locate;
  TLocateOptions locateOptions = 0;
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
    } else if (args[i] == "--locate") {
      if (i + 1 >= args.size()) throw UsageError("--locate needs FIELDS=VALUES");
      locate = ParseLocate(args[++i]);
    } else if (args[i] == "--partial") {
      locateOptions |= loPartialKey;
    } else if (!args[i].empty() && args[i][0] == '-') {
      throw UsageError("unknown option '" + args[i] + "'");
    } else if (path.empty()) {
      path = args[i];
    } else {
      throw UsageError("dump takes one file");
    }
  }
  if (path.empty()) throw UsageError("dump needs a file");
  const std::string filterCp1252 = Cp1252Argument(filter, "--filter");
  TFilterOptions filterOptions;
  if (ignoreCase) {
    sortOptions.Include(vsoCaseInsensitive);
    filterOptions.Include(foCaseInsensitive);
    locateOptions |= loCaseInsensitive;
  }
  VEziviRavazez dataset;
  dataset.setIndexFieldNames(Cp1252Argument(order, "--order"));
  dataset.setSortOptions(sortOptions);
  // A syntax error is reported here, before the file is read; a field the
  // table does not have when the dataset opens.
  dataset.setFilter(filterCp1252);
  dataset.setFilterOptions(filterOptions);
  dataset.setFiltered(!filterCp1252.empty());
  OpenTableDataset(path, dataset);
  Records records(dataset.VisibleList().begin(), dataset.VisibleList().end());
  if (locate) {
    records.clear();
    if (dataset.Locate(locate->fields, locate->values, locateOptions))
      records.push_back(dataset.VisibleList()[static_cast<size_t>(dataset.RecNo() - 1)]);
  }
  if (format == Format::kJson) {
    DumpJson(dataset, records, io.out);
  } else {
    csv::WriteCsvRecords(*dataset.Store(), records, io.out);
  }
  return kExitOk;
}

}  // namespace ruduv::tool
