// VEziviRavazez: taking back one record's changes since the last save. The
// store keeps what that needs: an edited entry its saved copy, a deleted one
// its values until the save. The dataset keeps how many of PendingChanges
// each record accounts for (recordChanges_), so that taking a record back
// leaves the count, and the notifications, as if its changes were never made.
#include <algorithm>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/ezivi_ravazez.h"
#include "store/record_sort.h"

namespace ruduv {

TRecordEntry* VEziviRavazez::CurrentEntry() const {
  if (store_ == nullptr) return nullptr;
  const int recNo = RecNo();
  if (recNo < 1 || recNo > static_cast<int>(visible_.size())) return nullptr;
  return visible_[static_cast<size_t>(recNo - 1)];
}

bool VEziviRavazez::CanRevertRecord() const {
  if (!Active()) return false;
  if (State() == dsEdit || State() == dsInsert) return true;
  const TRecordEntry* entry = CurrentEntry();
  return entry != nullptr && (entry->status == esModified || entry->status == esInserted ||
                              recordChanges_.contains(entry));
}

bool VEziviRavazez::RevertRecord() {
  if (store_ == nullptr) RaiseError(Name(), msg::kClosedDataset);
  // The insertion in progress is the change to take back: cancelled, it is gone.
  if (State() == dsInsert) {
    Cancel();
    return true;
  }
  // A cancelled edit goes back to the saved values already; edits posted
  // before it still count, and are taken back below.
  const bool cancelled = State() == dsEdit;
  if (cancelled) Cancel();
  CheckBrowseMode();
  TRecordEntry* entry = CurrentEntry();
  if (entry == nullptr ||
      (!recordChanges_.contains(entry) && entry->status != esModified &&
       entry->status != esInserted))
    return cancelled;
  TakeBack(entry);
  return true;
}

std::vector<TRecordEntry*> VEziviRavazez::DeletedRecords() const {
  std::vector<TRecordEntry*> deleted;
  if (store_ == nullptr) return deleted;
  // A dataset sharing the store may have deleted others: those are its own.
  for (TRecordEntry* entry : store_->Entries())
    if (entry->status == esDeleted && recordChanges_.contains(entry)) deleted.push_back(entry);
  return deleted;
}

bool VEziviRavazez::RestoreDeletedRecord(TRecordEntry* entry) {
  if (store_ == nullptr) RaiseError(Name(), msg::kClosedDataset);
  CheckBrowseMode();
  // Only this store's entries are in the list: a foreign pointer is never read.
  if (!recordChanges_.contains(entry) || !store_->OwnsEntry(entry) || entry->status != esDeleted)
    return false;
  TakeBack(entry);
  return true;
}

void VEziviRavazez::TakeBack(TRecordEntry* entry) {
  DoBeforeScroll();
  int32_t changes = 0;
  if (const auto found = recordChanges_.find(entry); found != recordChanges_.end()) {
    changes = found->second;
    recordChanges_.erase(found);
  }
  if (entry->status == esInserted) {
    std::string reason;
    if (!store_->MarkDeleted(entry, reason)) RaiseError(Name(), msg::kErrorDeletingRecord + reason);
    ChangesTakenBack(changes);
    SharersForgetPurged();
    RemoveFromView(entry);
  } else {
    store_->RestoreRecord(entry);
    ChangesTakenBack(changes);
    ReplaceInView(entry);
  }
  ShowViewChange();
  DoAfterScroll();
}

// --- The visible list ----------------------------------------------------------------------

bool VEziviRavazez::BelongsInView(TRecordEntry& entry) {
  if (!InRange(entry)) return false;
  PrepareFilter();
  bool accepted = false;
  try {
    TTempState filtering(*this, dsFilter);
    filterEntry_ = &entry;
    accepted = FilterAccepts(entry);
  } catch (...) {
    filterEntry_ = nullptr;
    ReleaseFilterConditions();
    throw;
  }
  filterEntry_ = nullptr;
  ReleaseFilterConditions();
  return accepted;
}

size_t VEziviRavazez::PositionInOrder(const TRecordEntry& entry) {
  const TSortContext context = IndexSortContext();
  if (context.fields.empty()) {
    // No index order: the visible list follows the store's order.
    size_t at = 0;
    for (const TRecordEntry* stored : store_->Entries()) {
      if (stored == &entry) break;
      if (at < visible_.size() && visible_[at] == stored) ++at;
    }
    return at;
  }
  const auto before = [&](const TRecordEntry* a, const TRecordEntry* b) {
    return CompareEntries(a, b, context) < 0;
  };
  // After the records of equal keys. A list that edits have left out of order
  // is searched from its start for the first record that sorts after.
  if (viewSorted_)
    return static_cast<size_t>(std::upper_bound(visible_.begin(), visible_.end(), &entry, before) -
                               visible_.begin());
  const auto after = std::find_if(visible_.begin(), visible_.end(),
                                  [&](const TRecordEntry* other) { return before(&entry, other); });
  return static_cast<size_t>(after - visible_.begin());
}

void VEziviRavazez::RemoveFromView(const TRecordEntry* entry) {
  const int index = VisibleIndexOf(entry, currentIndex_);
  if (index < 0) return;
  visible_.erase(visible_.begin() + index);
  currentIndex_ = std::min(index, static_cast<int>(visible_.size()) - 1);
}

void VEziviRavazez::ReplaceInView(TRecordEntry* entry) {
  RemoveFromView(entry);
  if (!BelongsInView(*entry)) return;
  const size_t at = PositionInOrder(*entry);
  visible_.insert(visible_.begin() + static_cast<ptrdiff_t>(at), entry);
  currentIndex_ = static_cast<int>(at);
}

void VEziviRavazez::ShowViewChange() {
  CursorPosChanged();
  ChangeRecordSet([this] { Resync(0); });
}

}  // namespace ruduv
