// The small table of the editing tests: cards with a name, a memo note, a
// number and an AutoInc identifier.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "data/variant.h"
#include "format/field_def.h"

namespace ruduv::testing {

inline std::vector<TFieldDef> NotedCards() {
  return {{"VINO", TDataType::String, 20},
          {"NOTE", TDataType::Memo},
          {"N", TDataType::Integer},
          {"ID", TDataType::AutoInc}};
}

// One card per name, in order: the name, "nota " and the name, and its
// position from 1 as both N and ID.
inline std::vector<std::vector<Variant>> NotedCardRows(std::initializer_list<const char*> names) {
  std::vector<std::vector<Variant>> rows;
  int n = 0;
  for (const char* name : names) {
    ++n;
    rows.push_back({Variant(name), Variant(std::string("nota ") + name), n, n});
  }
  return rows;
}

}  // namespace ruduv::testing
