// TGridColumn: one column of a TSortDBGrid, bound to a dataset field by name,
// or computed from its record.
#pragma once

#include <QString>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace talvesco {

struct TGridColumn {
  using TComputedText = std::function<QString()>;

  // The field's name (Windows-1252), matched without regard to case; for a
  // computed column, only its name.
  std::string fieldName;
  // In pixels; unset: wide enough for the field's size and the title.
  std::optional<int> width;
  // Unset: the field's display label.
  std::optional<QString> title;
  // Unset: the field's own alignment.
  std::optional<Qt::Alignment> alignment;
  Qt::Alignment titleAlignment = Qt::AlignLeft;
  // Set: the column shows no field but this text, computed while the
  // dataset's fields read the row's record (inside the grid's row view, as
  // painting reads them). Such a cell is never edited, and its title button
  // gives no field. Columns compare it by identity.
  std::shared_ptr<const TComputedText> computed;

  bool operator==(const TGridColumn&) const = default;
};

}  // namespace talvesco
