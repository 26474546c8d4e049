// TCardNames: the name (VINO) of every card of the catalogue, whatever its
// grid shows at the moment (a find box narrows the table's own list), so
// that a lot can be told whether its wine has a card. The names are read
// through a clone of the catalogue's table that is open for the reading
// alone, and compared as the cellar's master-detail link compares them:
// byte for byte, case included.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "dataset/ruduv_table.h"

namespace talvesco {

class TCardNames {
 public:
  // Reads the names anew from `cards`, an open table; its current card and
  // its list stay as they are. A card being typed in is not read until it is
  // posted.
  void Read(ruduv::TRuduvTable& cards);
  // A card posted since the last Read.
  void Add(std::string name) { names_.insert(std::move(name)); }
  bool Contains(std::string_view name) const;

 private:
  struct THash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  std::unordered_set<std::string, THash, std::equal_to<>> names_;
};

}  // namespace talvesco
