/*
 * Turns one table's description into what the window builds from it: the dataset's persistent
 * fields, the definitions of a new table, the grid's columns, the find box's items and a
 * semicolon-joined field list. Each walks the description's vectors in their own order, so fields,
 * columns and items come out in the order they are described. Lookups by name go through Field.
 */
#include "table_description.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "text_convert.h"

namespace talvesco {
const TFieldDescription& TTableDescription::Field(std::string_view name) const {
  const auto found =
      std::find_if(fields.begin(), fields.end(),
                   [name](const TFieldDescription& field) { return field.name == name; });
  // An unknown name throws and names both the component and the field, so Label, and FindItems
  // through it, throw too for a find field the description lacks.
  if (found == fields.end())
    throw std::invalid_argument(std::string(component) + " describes no field " +
                                std::string(name));
  return *found;
}

QString TTableDescription::Label(std::string_view field) const {
  return QString::fromUtf8(Field(field).label);
}

void DeclareFields(const TTableDescription& table, ruduv::TDataSet& dataSet) {
  for (const TFieldDescription& described : table.fields) {
    auto field = std::make_unique<ruduv::TField>(described.name, described.type, described.size);
    // The object name is the component's name and the field's together: "Table1" and "VINO" give
    // "Table1VINO".
    field->setName(std::string(table.component) + described.name);
    // Labels are kept as UTF-8 and turned into Cp1252 for the dataset's display label.
    field->setDisplayLabel(ToCp1252(QString::fromUtf8(described.label)));
    dataSet.AddField(std::move(field));
  }
}

void DefineFields(const TTableDescription& table, ruduv::TFieldDefs& definitions) {
  for (const TFieldDescription& described : table.fields)
    definitions.Add(described.name, described.type, described.size);
}

std::vector<TGridColumn> GridColumns(const TTableDescription& table) {
  std::vector<TGridColumn> columns;
  for (const TColumnDescription& column : table.columns)
    columns.push_back({column.field, column.width, {}, {}, column.titleAlignment});
  return columns;
}

QStringList FindItems(const TTableDescription& table) {
  QStringList items;
  for (const char* field : table.findFields) items << table.Label(field);
  return items;
}

std::string FieldNameList(const std::vector<const char*>& fields) {
  std::string list;
  for (const char* field : fields) {
    // The separator goes only between names: {"VINO", "VITIGNO"} gives "VINO;VITIGNO", one field
    // gives its name alone, and none gives an empty string.
    if (!list.empty()) list += ';';
    list += field;
  }
  return list;
}

}  // namespace talvesco
