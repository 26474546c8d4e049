// ruduv create FILE --fields "NAME:TYPE[:SIZE];...": a new, empty table made
// from field definitions the way a table component makes one (lmClear), then
// written to FILE, which must not exist yet. TYPE is an engine type name, in
// any case; SmallStr takes a size of 1 to 35, String one of 36 to 8191 (the
// longest text a file holds), the other types none. With RUDUV_NEW_PASSWORD
// set and not empty the table is protected.
#include <filesystem>
#include <utility>

#include "dataset/ruduv_table.h"
#include "locale/cp1252.h"
#include "locale/locale.h"
#include "passwords.h"
#include "table_file.h"
#include "tool.h"

namespace ruduv::tool {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(Trim(text.substr(start, end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The framework's data type that makes a field of the engine type.
TDataType DataTypeFor(TFieldType type) {
  return type == TFieldType::SmallStr ? TDataType::String : DataTypeOf(type);
}

// One definition "NAME:TYPE[:SIZE]".
TFieldDef ParseDefinition(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text).push_back('\'');
  const std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() < 2 || parts.size() > 3)
    throw InputError("field " + quoted + " is not NAME:TYPE or NAME:TYPE:SIZE");
  TFieldDef def;
  if (parts[0].empty()) throw InputError("field " + quoted + " has no name");
  if (!Utf8ToCp1252(parts[0], def.Name))
    throw InputError("field name '" + std::string(parts[0]) + "' has a character without a " +
                     "Windows-1252 form");
  // A table file keeps no blank in a name, and the entry's separators and the
  // ";" of field lists cannot be told apart from a name's characters.
  for (const char c : def.Name)
    if (static_cast<unsigned char>(c) <= ' ' || c == ';' || c == 0x7F)
      throw InputError("field name '" + std::string(parts[0]) +
                       "' holds a blank or a control character");
  TFieldType type = TFieldType::Unknown;
  if (!FieldTypeFromName(parts[1], type) || type == TFieldType::Unknown)
    throw InputError("field " + quoted + ": unknown type '" + std::string(parts[1]) + "'");
  def.Type = DataTypeFor(type);
  if (type != TFieldType::SmallStr && type != TFieldType::String) {
    if (parts.size() == 3)
      throw InputError("field " + quoted + ": a " + std::string(FieldTypeName(type)) +
                       " takes no size");
    return def;
  }
  const int low = type == TFieldType::SmallStr ? 1 : kShortStringLimit + 1;
  const int high = type == TFieldType::SmallStr ? kShortStringLimit : kMaxStringLength;
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  if (parts.size() != 3)
    throw InputError("field " + quoted + ": a " + std::string(FieldTypeName(type)) +
                     " needs a size of " + range);
  int size = 0;
  for (const char c : parts[2]) {
    if (c < '0' || c > '9' || size > high) {
      size = -1;
      break;
    }
    size = size * 10 + (c - '0');
  }
  if (parts[2].empty() || size < low || size > high)
    throw InputError("field " + quoted + ": the size of a " + std::string(FieldTypeName(type)) +
                     " runs from " + range);
  def.Size = size;
  return def;
}

std::vector<TFieldDef> ParseDefinitions(std::string_view text) {
  std::vector<TFieldDef> defs;
  std::vector<std::string_view> parts = Split(text, ';');
  if (parts.back().empty()) parts.pop_back();  // a ";" at the end
  if (parts.empty() || (parts.size() == 1 && parts[0].empty()))
    throw InputError("--fields names no field");
  bool autoInc = false;
  for (std::string_view part : parts) {
    TFieldDef def = ParseDefinition(part);
    for (const TFieldDef& other : defs)
      if (CurrentLocale().EqualUpperCased(other.Name, def.Name))
        throw InputError("field name '" + Cp1252ToUtf8(def.Name) + "' is given twice");
    // Only a table's first AutoInc field is numbered.
    if (def.Type == TDataType::AutoInc && std::exchange(autoInc, true))
      throw InputError("a table has at most one AutoInc field");
    defs.push_back(std::move(def));
  }
  return defs;
}

}  // namespace

int RunCreate(const std::vector<std::string>& args, Streams io) {
  std::string path;
  std::string fields;
  bool haveFields = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--fields") {
      if (i + 1 >= args.size()) throw UsageError("--fields needs \"NAME:TYPE[:SIZE];...\"");
      fields = args[++i];
      haveFields = true;
    } else if (!args[i].empty() && args[i][0] == '-') {
      throw UsageError("unknown option '" + args[i] + "'");
    } else if (path.empty()) {
      path = args[i];
    } else {
      throw UsageError("create takes one file");
    }
  }
  if (path.empty() || !haveFields) throw UsageError("create needs a file and --fields");
  const std::vector<TFieldDef> defs = ParseDefinitions(fields);
  const std::optional<std::string> password = NewTablePassword();
  if (std::filesystem::exists(path)) throw InputError(path + " exists already");

  TRuduvTable table;
  for (const TFieldDef& def : defs) table.FieldDefs().Add(def.Name, def.Type, def.Size);
  if (password) table.setPassword(*password);
  table.Open();
  SaveTableFile(path, *table.Store());
  io.out << "created " << path << ": " << Counted(static_cast<long long>(defs.size()), "field")
         << (IsProtected(*table.Store()) ? " (protected)" : " (plain)") << '\n';
  return kExitOk;
}

}  // namespace ruduv::tool
