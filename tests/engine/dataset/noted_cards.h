// The small table of the editing tests: cards with a name, a memo note, a
// number and an AutoInc identifier.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "data/variant.h"
#include "dataset/ezivi_ravazez.h"
#include "format/field_def.h"
#include "support/store_test_util.h"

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

// Every record of the table's store that has values, in store order: its
// name, note and number, and its status ("Barolo/nota Barolo/1:0 ").
inline std::string NotedState(VEziviRavazez& table) {
  std::string out;
  TRuduvCursor& store = *table.Store();
  for (TRecordEntry* entry : store.Entries()) {
    if (entry->status == esPurged) continue;
    const Values values(store, entry->data);
    out += values.Text("VINO") + "/" + values.Text("NOTE") + "/" + std::to_string(values.Int("N")) +
           ":" + std::to_string(entry->status) + " ";
  }
  return out;
}

}  // namespace ruduv::testing
