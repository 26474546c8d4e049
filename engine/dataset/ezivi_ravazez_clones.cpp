// VEziviRavazez: clones. A clone opens on another dataset's record store
// instead of loading one: the dataset that loaded the store owns it, each
// clone holds a pointer to it and registers with its source as an open clone.
// A source with open clones neither closes nor reloads its store, and when it
// is destroyed every dataset naming it as clone source closes first.
//
// Datasets that share a store each keep their own visible list. Deleting a
// new record, DiscardChanges and MarkSaved purge entries; the other datasets
// then drop those entries from their lists, since a purged entry has no
// values to show.
#include <algorithm>
#include <utility>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/ezivi_ravazez.h"

namespace ruduv {

void VEziviRavazez::CloneUserAdded(VEziviRavazez* user) {
  if (user != this && std::find(cloneUsers_.begin(), cloneUsers_.end(), user) == cloneUsers_.end())
    cloneUsers_.push_back(user);
}

void VEziviRavazez::CloneUserRemoved(VEziviRavazez* user) {
  std::erase(cloneUsers_, user);
}

void VEziviRavazez::ReleaseCloneUsers() {
  for (VEziviRavazez* user : std::exchange(cloneUsers_, {})) user->CloneSourceDestroyed();
}

void VEziviRavazez::ShareStore(VEziviRavazez& source) {
  ownedStore_.reset();
  store_ = source.store_;
  storeSource_ = &source;
  if (std::find(source.openClones_.begin(), source.openClones_.end(), this) ==
      source.openClones_.end())
    source.openClones_.push_back(this);
}

void VEziviRavazez::FreeStore() {
  // A clone owns no store; a source's store is in use by its clones.
  if (storeSource_ != nullptr || !openClones_.empty()) return;
  ownedStore_.reset();
  store_ = nullptr;
}

void VEziviRavazez::CloseWithClones() {
  for (VEziviRavazez* clone : std::vector<VEziviRavazez*>(openClones_)) clone->CloseWithClones();
  try {
    Close();
  } catch (...) {
    InternalHandleException(std::current_exception());
    CloseForDestroy();
  }
}

void VEziviRavazez::DoBeforeClose() {
  if (!openClones_.empty()) RaiseError(Name(), msg::kClonesStillOpen);
  TDataSet::DoBeforeClose();
}

// --- Purged entries ----------------------------------------------------------------

void VEziviRavazez::SharersForgetPurged() {
  VEziviRavazez* root = this;
  while (root->storeSource_ != nullptr) root = root->storeSource_;
  root->ForgetPurgedInTree(this);
}

void VEziviRavazez::ForgetPurgedInTree(const VEziviRavazez* except) {
  if (this != except) ForgetPurgedEntries();
  for (VEziviRavazez* clone : openClones_) clone->ForgetPurgedInTree(except);
}

void VEziviRavazez::ForgetPurgedEntries() {
  const auto purged = [](const TRecordEntry* entry) { return entry->status == esPurged; };
  if (std::none_of(visible_.begin(), visible_.end(), purged)) return;
  const bool onRecord = currentIndex_ >= 0 && currentIndex_ < static_cast<int>(visible_.size());
  TRecordEntry* current = onRecord ? visible_[static_cast<size_t>(currentIndex_)] : nullptr;
  std::erase_if(visible_, purged);
  const auto found = std::find(visible_.begin(), visible_.end(), current);
  currentIndex_ = found != visible_.end() ? static_cast<int>(found - visible_.begin()) : -1;
  CursorPosChanged();
  // The window shows copies; browsing, it is refilled without the purged rows.
  // Either way the rows after a purged one now show other records.
  ChangeRecordSet([this] {
    if (State() == dsBrowse) Resync(0);
  });
}

}  // namespace ruduv
