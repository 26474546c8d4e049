// TGridColumn: one column of a TSortDBGrid, bound to a dataset field by name.
#pragma once

#include <QString>
#include <Qt>
#include <optional>
#include <string>

namespace talvesco {

struct TGridColumn {
  // The field's name (Windows-1252), matched without regard to case.
  std::string fieldName;
  // In pixels; unset: wide enough for the field's size and the title.
  std::optional<int> width;
  // Unset: the field's display label.
  std::optional<QString> title;
  // Unset: the field's own alignment.
  std::optional<Qt::Alignment> alignment;
  Qt::Alignment titleAlignment = Qt::AlignLeft;

  bool operator==(const TGridColumn&) const = default;
};

}  // namespace talvesco
