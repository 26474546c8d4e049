// ruduv dump FILE [--format json|csv]: every record in store order.
#include <memory>

#include "csv.h"
#include "locale/cp1252.h"
#include "table_file.h"
#include "tool.h"
#include "value_text.h"

namespace ruduv::tool {
namespace {

enum class Format { kJson, kCsv };

bool Live(const TRecordEntry* entry) {
  return entry->status != esDeleted && entry->status != esPurged;
}

void DumpJson(const TRuduvCursor& store, std::ostream& out) {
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
  for (const TRecordEntry* entry : store.Entries()) {
    if (!Live(entry)) continue;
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

void DumpCsv(const TRuduvCursor& store, std::ostream& out) {
  std::vector<std::string> row;
  for (int i = 0; i < store.FieldCount(); ++i) row.push_back(Cp1252ToUtf8(store.FieldAt(i)->name));
  WriteCsvRecord(out, row);
  for (const TRecordEntry* entry : store.Entries()) {
    if (!Live(entry)) continue;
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
    } else if (!args[i].empty() && args[i][0] == '-') {
      throw UsageError("unknown option '" + args[i] + "'");
    } else if (path.empty()) {
      path = args[i];
    } else {
      throw UsageError("dump takes one file");
    }
  }
  if (path.empty()) throw UsageError("dump needs a file");
  TRuduvCursor store;
  LoadTableFile(path, store);
  if (format == Format::kJson) {
    DumpJson(store, io.out);
  } else {
    DumpCsv(store, io.out);
  }
  return kExitOk;
}

}  // namespace ruduv::tool
