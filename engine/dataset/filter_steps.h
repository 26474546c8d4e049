// TFilterSteps: the lists that rebuilds made for the find box's latest texts,
// so that its next keystroke starts from them. Typing a letter narrows the
// test (TDataSet::HintFilterStep): the rebuild walks only the entries the
// previous text kept, in store order, and sorts what passes as a full rebuild
// would, which makes the very same list, ties included. Deleting a letter goes
// back to a text seen before, whose list is taken as it was built.
//
// Every list kept holds only while the live entries and their values are the
// ones it was built from (the store's ChangeStamp and RemovalCount), the order
// is the same, and every rebuild since was one the find box announced: any
// other rebuild (a new filter expression, range or order, a refresh) forgets
// them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/visible_list.h"
#include "store/record_sort.h"
#include "store/record_store.h"

namespace ruduv {

class TFilterSteps {
 public:
  // How the rebuild about to run makes its list.
  enum TStart {
    fsCollectAll,  // walking every entry of the store
    fsNarrow,      // walking the entries of From() only
    fsReuse,       // taking From() as it stands
  };

  // The word for the next rebuild; it holds for that one only.
  void Hint(std::string_view key, std::string_view narrows);
  // Decides how the rebuild about to run starts, and takes the hint: called
  // once the rebuild's own events have run, right before its pass.
  TStart Plan(const TRuduvCursor& store, const TSortContext& order);
  // The list the plan starts from (fsNarrow, fsReuse).
  const TVisibleList::TBuilt& From() const { return levels_.back().built; }
  // The rebuild planned ended with `list` built and sorted: kept for the
  // texts to come when the find box announced it.
  void Built(const TVisibleList& list);
  // Forgets every list kept (a failed rebuild, a closing dataset).
  void Forget();

 private:
  // How many texts back a deletion finds its list.
  static constexpr size_t kMaxLevels = 32;
  // How many dropped lists keep their memory for the lists to come: a
  // million-entry list in fresh memory costs more in page faults than in
  // copying.
  static constexpr size_t kMaxSpares = 2;

  struct TLevel {
    std::string key;
    TVisibleList::TBuilt built;
  };
  // Drops the levels from `first` on, keeping their memory.
  void Drop(std::vector<TLevel>::iterator first);
  // What the lists kept were built from.
  struct TBasis {
    uint64_t changeStamp = 0;
    uint64_t removals = 0;
    std::vector<TRuduvField*> orderFields;
    bool caseInsensitive = false;
    bool descending = false;
    bool operator==(const TBasis&) const = default;
  };

  bool hinted_ = false;
  std::string key_;
  std::string narrows_;
  // The key of the rebuild planned, empty when it was not announced.
  std::string planned_;
  TStart start_ = fsCollectAll;
  TBasis basis_;
  // Each level's test narrows the one below it; the last is the list shown.
  std::vector<TLevel> levels_;
  std::vector<TVisibleList::TBuilt> spares_;
};

}  // namespace ruduv
