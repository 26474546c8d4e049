/*
 * Holds a dataset's store, either its own or one borrowed from a clone source, and the links among
 * a source, its open clones and its registered users. ShareWith and EndSharing add this dataset
 * to, and take it out of, the source's openClones_. FreeStore keeps the store while any clone uses
 * it. CloseWithClones and ForgetPurgedInTree walk down the clone tree.
 */
#include "dataset/store_sharing.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "dataset/ezivi_ravazez.h"

namespace ruduv {

TStoreSharing& TStoreSharing::Of(VEziviRavazez& dataset) {
  return dataset.sharing_;
}

TRuduvCursor& TStoreSharing::OwnStore(bool& made) {
  made = ownedStore_ == nullptr;
  // The store is made once and kept; made tells the caller whether it is new.
  if (made) ownedStore_ = std::make_unique<TRuduvCursor>();
  store_ = ownedStore_.get();
  return *ownedStore_;
}

void TStoreSharing::FreeStore() {
  // A clone owns no store; a source's store is in use by its clones.
  if (source_ != nullptr || !openClones_.empty()) return;
  ownedStore_.reset();
  store_ = nullptr;
}

// --- Clones ------------------------------------------------------------------------------

void TStoreSharing::ShareWith(VEziviRavazez& source) {
  TStoreSharing& theirs = Of(source);
  // A clone drops any store it owned and points at the source's. Checking for itself first keeps a
  // repeated share from listing it twice.
  ownedStore_.reset();
  store_ = theirs.store_;
  source_ = &source;
  if (std::find(theirs.openClones_.begin(), theirs.openClones_.end(), &owner_) ==
      theirs.openClones_.end())
    theirs.openClones_.push_back(&owner_);
}

void TStoreSharing::EndSharing() {
  if (source_ == nullptr) return;
  std::erase(Of(*source_).openClones_, &owner_);
  source_ = nullptr;
  store_ = nullptr;
}

void TStoreSharing::CloseWithClones() {
  // Clones close before their source. The loop runs over a copy so the list may change while
  // clones close.
  for (VEziviRavazez* clone : std::vector<VEziviRavazez*>(openClones_))
    Of(*clone).CloseWithClones();
  try {
    owner_.Close();
  } catch (...) {
    // A failed close is reported through the dataset, then the dataset is closed for destruction,
    // so the tree still ends up closed.
    owner_.InternalHandleException(std::current_exception());
    owner_.CloseForDestroy();
  }
}

// --- Users -----------------------------------------------------------------------------------

void TStoreSharing::UserAdded(VEziviRavazez* user) {
  if (user != &owner_ && std::find(users_.begin(), users_.end(), user) == users_.end())
    users_.push_back(user);
}

void TStoreSharing::UserRemoved(VEziviRavazez* user) {
  std::erase(users_, user);
}

void TStoreSharing::ReleaseUsers() {
  // The list is emptied before any user is told, so a user that unregisters during
  // CloneSourceDestroyed finds nothing left to erase.
  for (VEziviRavazez* user : std::exchange(users_, {})) user->CloneSourceDestroyed();
}

// --- Purged entries ----------------------------------------------------------------------

void TStoreSharing::OthersForgetPurged() {
  VEziviRavazez* root = &owner_;
  while (Of(*root).source_ != nullptr) root = Of(*root).source_;
  Of(*root).ForgetPurgedInTree(&owner_);
}

void TStoreSharing::ForgetPurgedInTree(const VEziviRavazez* except) {
  if (&owner_ != except) owner_.ForgetPurgedEntries();
  for (VEziviRavazez* clone : openClones_) Of(*clone).ForgetPurgedInTree(except);
}

}  // namespace ruduv
