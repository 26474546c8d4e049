// TFieldDefs: the field definitions of a dataset, as its implementation reads
// them from the data (InternalInitFieldDefs) or as an owner declares them to
// create a new table.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/field_def.h"

namespace ruduv {

class TFieldDefs {
 public:
  void Add(std::string name, TDataType type, int size = 0, bool required = false);
  void Clear();

  int Count() const { return static_cast<int>(items_.size()); }
  const TFieldDef& operator[](int index) const { return items_[static_cast<size_t>(index)]; }
  const std::vector<TFieldDef>& Items() const { return items_; }
  // The position of the definition of that name, ignoring case; -1 for none.
  int IndexOf(std::string_view name) const;
  const TFieldDef* Find(std::string_view name) const;

  // False when the definitions must be read again from the data.
  bool Updated() const { return updated_; }
  void setUpdated(bool updated) { updated_ = updated; }

  // Called after every change of the list.
  std::function<void()> OnChange;

 private:
  void Changed();

  std::vector<TFieldDef> items_;
  bool updated_ = false;
};

}  // namespace ruduv
