// A VEziviRavazez for the tests: it loads from bytes it holds, as a table
// component loads from its source, and opens its protected parts to the tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dataset/ezivi_ravazez.h"

namespace ruduv::testing {

class TestTable : public VEziviRavazez {
 public:
  explicit TestTable(std::string name, std::vector<uint8_t> bytes = {})
      : VEziviRavazez(std::move(name)), source(std::move(bytes)) {}

  std::vector<uint8_t> source;
  // When set, decides which entries the rebuild keeps in place of the
  // dataset's own filter.
  std::function<bool(TRecordEntry&)> filter;
  // When set, runs in place of the rebuild's sort (a test raises from it).
  std::function<void()> sort;

  using VEziviRavazez::BinarySearchAllowed;
  using VEziviRavazez::BuildKeyDescriptor;
  using VEziviRavazez::EntryPassesFilter;
  using VEziviRavazez::GetRecord;
  using VEziviRavazez::GetRecordSize;
  using VEziviRavazez::InternalFirst;
  using VEziviRavazez::Key;
  using VEziviRavazez::PrepareFilterConditions;
  using VEziviRavazez::ReleaseFilterConditions;
  using VEziviRavazez::SearchKey;
  using VEziviRavazez::setCheckKeyViolation;
  using VEziviRavazez::setSetKeyDescriptor;
  // Runs `action` in a temporary state.
  void InState(TDataSetState state, const std::function<void()>& action) {
    TTempState temporary(*this, state);
    action();
  }

 protected:
  void LoadStore() override {
    TMemoryStream stream(source);
    LoadStoreFromStream(stream, {});
  }
  bool FilterAccepts(TRecordEntry& entry) override {
    return filter ? filter(entry) : VEziviRavazez::FilterAccepts(entry);
  }
  void SortVisibleList() override { sort ? sort() : VEziviRavazez::SortVisibleList(); }
};

}  // namespace ruduv::testing
