/*
 * Holds the definitions in the order they were added and reports each Add and Clear through
 * OnChange; lookups by name compare by the locale's upper-casing.
 */
#include "data/field_defs.h"

#include "locale/locale.h"

namespace ruduv {

void TFieldDefs::Add(std::string name, TDataType type, int size, bool required) {
  items_.push_back(TFieldDef{std::move(name), type, size, required});
  Changed();
}

void TFieldDefs::Clear() {
  items_.clear();
  Changed();
}

int TFieldDefs::IndexOf(std::string_view name) const {
  // This is a linear scan, so when two names differ only in case, the first one wins.
  for (size_t i = 0; i < items_.size(); ++i)
    if (CurrentLocale().EqualUpperCased(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : &items_[static_cast<size_t>(index)];
}

void TFieldDefs::Changed() {
  if (OnChange) OnChange();
}

}  // namespace ruduv
