// TStoreSharing: a dataset's record store, owned or shared. A dataset that
// loads its store owns it; a clone opens on another dataset's store instead,
// holds a pointer to it and is that dataset's open clone until it closes.
// Sharers form a tree under the dataset that owns the store: a source with
// open clones neither closes nor loads its store again, and the datasets that
// name a source (a table's CloneDS, open or not) are its users, told when it
// is destroyed.
//
// Each sharer keeps its own visible list. Deleting a new record, a discard and
// a save purge entries; every other sharer then drops those entries from its
// list, since a purged entry has no values to show.
#pragma once

#include <memory>
#include <vector>

#include "store/record_store.h"

namespace ruduv {

class VEziviRavazez;

class TStoreSharing {
 public:
  explicit TStoreSharing(VEziviRavazez& owner) : owner_(owner) {}
  TStoreSharing(const TStoreSharing&) = delete;
  TStoreSharing& operator=(const TStoreSharing&) = delete;

  // The store the dataset shows: its own or its source's; none before a load
  // and after a failed one.
  TRuduvCursor* Store() const { return store_; }
  // The store the dataset loads into: its own, made empty when it has none
  // (`made` tells so).
  TRuduvCursor& OwnStore(bool& made);
  // Frees the store the dataset owns, unless clones use it; a clone's stays
  // its source's.
  void FreeStore();

  // --- Clones --------------------------------------------------------------------
  // Opens on `source`'s store instead of a store of its own, as its open clone.
  void ShareWith(VEziviRavazez& source);
  // A closing clone lets go of its source's store; nothing for a dataset that
  // owns its store, which keeps it until the next load.
  void EndSharing();
  // The dataset whose store a clone shares; none for the owner of a store.
  VEziviRavazez* Source() const { return source_; }
  const std::vector<VEziviRavazez*>& OpenClones() const { return openClones_; }
  // Closes the open clones, theirs first, then the dataset; errors are shown
  // by each dataset, not raised, and every one ends closed.
  void CloseWithClones();

  // --- Users ---------------------------------------------------------------------
  // `user` names the dataset as its clone source, or no longer does.
  void UserAdded(VEziviRavazez* user);
  void UserRemoved(VEziviRavazez* user);
  // The dataset is being destroyed: every user closes and drops it.
  void ReleaseUsers();

  // --- Purged entries ------------------------------------------------------------
  // The dataset purged entries of the shared store: every other sharer of the
  // tree drops them from its visible list.
  void OthersForgetPurged();

 private:
  static TStoreSharing& Of(VEziviRavazez& dataset);
  void ForgetPurgedInTree(const VEziviRavazez* except);

  VEziviRavazez& owner_;
  TRuduvCursor* store_ = nullptr;
  std::unique_ptr<TRuduvCursor> ownedStore_;
  VEziviRavazez* source_ = nullptr;
  std::vector<VEziviRavazez*> openClones_;
  std::vector<VEziviRavazez*> users_;
};

}  // namespace ruduv
