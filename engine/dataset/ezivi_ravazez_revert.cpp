// VEziviRavazez: taking back one record's changes since the last save. The
// store keeps what that needs: an edited entry its saved copy, a deleted one
// its values until the save; the change log keeps how many of PendingChanges
// each record accounts for, so that taking a record back leaves the count,
// and the notifications, as if its changes were never made. Here: the record
// goes back into the visible list, where it belongs.
#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/messages.h"
#include "base/scope_exit.h"
#include "dataset/ezivi_ravazez.h"

namespace ruduv {

TRecordEntry* VEziviRavazez::CurrentEntry() const {
  if (Store() == nullptr) return nullptr;
  const int recNo = RecNo();
  if (recNo < 1 || recNo > static_cast<int>(list_.Size())) return nullptr;
  return list_.At(static_cast<size_t>(recNo - 1));
}

bool VEziviRavazez::CanRevertRecord() const {
  if (!Active()) return false;
  if (State() == dsEdit || State() == dsInsert) return true;
  const TRecordEntry* entry = CurrentEntry();
  return entry != nullptr && changes_.CanTakeBack(*Store(), *entry);
}

bool VEziviRavazez::RevertRecord() {
  if (Store() == nullptr) RaiseError(Name(), msg::kClosedDataset);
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
  if (entry == nullptr || !changes_.CanTakeBack(*Store(), *entry)) return cancelled;
  TakeBack(entry);
  return true;
}

std::vector<TRecordEntry*> VEziviRavazez::DeletedRecords() const {
  if (Store() == nullptr) return {};
  return changes_.DeletedRecords(*Store());
}

std::vector<VEziviRavazez::TDeletedRecord> VEziviRavazez::DeletedRecordValues(
    std::string_view fieldNames) {
  std::vector<TDeletedRecord> records;
  if (Store() == nullptr) return records;
  const std::vector<TField*> fields = GetFieldList(fieldNames);
  // The fields read a deleted record as a filter reads the entry under test.
  TTempState reading(*this, dsFilter);
  const TScopeExit leave([this] { filter_.setEntryUnderTest(nullptr); });
  for (TRecordEntry* entry : DeletedRecords()) {
    TDeletedRecord& record = records.emplace_back();
    record.bookmark.resize(sizeof entry);
    std::memcpy(record.bookmark.data(), &entry, sizeof entry);
    filter_.setEntryUnderTest(entry);
    for (const TField* field : fields) record.values.push_back(field->Value());
  }
  return records;
}

bool VEziviRavazez::RestoreDeletedRecord(TRecordEntry* entry) {
  if (Store() == nullptr) RaiseError(Name(), msg::kClosedDataset);
  CheckBrowseMode();
  // Only this store's entries are in the list: a foreign pointer is never read.
  if (!changes_.Changed(*Store(), entry) || entry->status != esDeleted)
    return false;
  TakeBack(entry);
  return true;
}

bool VEziviRavazez::RestoreDeletedRecord(const TBookmark& bookmark) {
  TRecordEntry* entry = nullptr;
  if (bookmark.size() != sizeof entry) return false;
  std::memcpy(&entry, bookmark.data(), sizeof entry);
  return RestoreDeletedRecord(entry);
}

void VEziviRavazez::TakeBack(TRecordEntry* entry) {
  DoBeforeScroll();
  const int32_t pendingBefore = PendingChanges();
  std::string reason;
  if (!changes_.TakeBack(*Store(), entry, reason))
    RaiseError(Name(), msg::kErrorDeletingRecord + reason);
  ChangesTakenBack(pendingBefore);
  if (entry->status == esPurged) {
    sharing_.OthersForgetPurged();
    RemoveFromView(entry);
  } else {
    ReplaceInView(entry);
  }
  ShowViewChange();
  DoAfterScroll();
}

// --- The visible list ----------------------------------------------------------------------

bool VEziviRavazez::BelongsInView(TRecordEntry& entry) {
  if (!InRange(entry)) return false;
  PrepareFilter();
  const TScopeExit release([this] { ReleaseFilterConditions(); });
  TTempState filtering(*this, dsFilter);
  filter_.setEntryUnderTest(&entry);
  return FilterAccepts(entry);
}

void VEziviRavazez::RemoveFromView(const TRecordEntry* entry) {
  const int index = list_.IndexOf(entry, currentIndex_);
  if (index < 0) return;
  list_.RemoveAt(static_cast<size_t>(index));
  currentIndex_ = std::min(index, static_cast<int>(list_.Size()) - 1);
}

void VEziviRavazez::ReplaceInView(TRecordEntry* entry) {
  RemoveFromView(entry);
  if (!BelongsInView(*entry)) return;
  const size_t at = list_.PositionInOrder(*entry, *Store(), IndexSortContext());
  list_.InsertAt(at, entry);
  currentIndex_ = static_cast<int>(at);
}

void VEziviRavazez::ShowViewChange() {
  CursorPosChanged();
  ChangeRecordSet([this] { Resync(0); });
}

}  // namespace ruduv
