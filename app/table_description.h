// TTableDescription: what the window knows of one of its tables, in one
// place: the fields (name, type, size, label) in the order the window declares
// them, the grid's columns, the detail panel's rows, the find box's items and
// the fields that name a record in a list. The persistent fields, the grid,
// the panel, the find box, the printouts and the lists of records are made
// from it, so a field is added or relabelled here alone.
//
// A field's label is its display label, and so the grid's title, the panel's
// label, the find box's item and the printed label alike.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dataset.h"
#include "data/field_defs.h"
#include "grid_column.h"

namespace talvesco {

struct TFieldDescription {
  const char* name;  // as the table file has it
  ruduv::TDataType type;
  int size;           // the characters of a text field; 0 for others
  const char* label;  // UTF-8
};

struct TColumnDescription {
  const char* field;
  std::optional<int> width;  // in pixels; unset: the grid's own for the field
  Qt::Alignment titleAlignment = Qt::AlignLeft;
};

// A label and the control that shows a field, by their object names.
struct TLabelledField {
  const char* labelName;
  const char* controlName;
  const char* field;
};

struct TTableDescription {
  // The table component's name; each persistent field is named after it and
  // the field ("Table1VINO").
  const char* component;
  std::vector<TFieldDescription> fields;
  // The grid's columns, left to right.
  std::vector<TColumnDescription> columns;
  // The detail panel's edit boxes, top to bottom, and its memo.
  std::vector<TLabelledField> panel;
  std::optional<TLabelledField> notes;
  // The fields the find box can search, in the order of its items.
  std::vector<const char*> findFields;
  // The fields that tell one record from another in a list of records.
  std::vector<const char*> listFields;

  // The description of a field; throws std::invalid_argument for a name it
  // does not describe.
  const TFieldDescription& Field(std::string_view name) const;
  QString Label(std::string_view field) const;
};

// The persistent fields of `dataSet`, declared before it opens.
void DeclareFields(const TTableDescription& table, ruduv::TDataSet& dataSet);
// The definitions of a new table of these fields.
void DefineFields(const TTableDescription& table, ruduv::TFieldDefs& definitions);
std::vector<TGridColumn> GridColumns(const TTableDescription& table);
// The find box's items: the labels of its fields.
QStringList FindItems(const TTableDescription& table);
// Fields as a dataset's field list ("VINO;VITIGNO").
std::string FieldNameList(const std::vector<const char*>& fields);

}  // namespace talvesco
