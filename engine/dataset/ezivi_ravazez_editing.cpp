// VEziviRavazez: editing and change tracking. The framework drives edit,
// insert, post, cancel and delete; the dataset adds its checks around the
// events (DoBefore...), stores posted records in the record store, keeps the
// visible list in step, and counts the changes begun since the last save
// (PendingChanges), telling OnNeedToSaveChange and the database when the
// table goes from saved to changed and back.
#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/database.h"
#include "dataset/ezivi_ravazez.h"
#include "dataset/unique_code.h"
#include "locale/calendar.h"

namespace ruduv {

bool VEziviRavazez::GetCanModify() const {
  return TDataSet::GetCanModify() && !readOnly_;
}

// --- Counting changes -----------------------------------------------------------------

void VEziviRavazez::ChangeBegun(const TRecordEntry* record) {
  if (record != nullptr) ++recordChanges_[record];
  if (++pendingChanges_ == 1 && OnNeedToSaveChange) OnNeedToSaveChange(*this);
  if (database_ != nullptr) database_->DatasetChanged(this);
}

void VEziviRavazez::ChangesTakenBack(int32_t count) {
  if (count <= 0) return;
  pendingChanges_ -= count;
  if (pendingChanges_ != 0) return;
  if (OnNeedToSaveChange) OnNeedToSaveChange(*this);
  if (database_ != nullptr) database_->DatasetSaved(this);
}

void VEziviRavazez::ChangesSettled() {
  pendingChanges_ = 0;
  recordChanges_.clear();
  if (database_ != nullptr) database_->DatasetSaved(this);
  // The source shares the store whose changes were settled.
  if (storeSource_ != nullptr && storeSource_->database_ != nullptr)
    storeSource_->database_->DatasetSaved(storeSource_);
  if (OnNeedToSaveChange) OnNeedToSaveChange(*this);
}

// --- The checks before a change -----------------------------------------------------

void VEziviRavazez::DoBeforeEdit() {
  if (readOnly_) RaiseError(Name(), msg::kReadOnlyEdit);
  TDataSet::DoBeforeEdit();
  // A record deleted meanwhile (through a dataset sharing the store) cannot be
  // edited; the edit ends without a word.
  TRecordEntry* entry = Trailer(ActiveBuffer()).entry;
  if (!store_->PrepareEdit(entry)) throw EAbort();
  ChangeBegun(entry);
}

// The insertion is counted once the new record exists (DoOnNewRecord): an
// abort in BeforeInsert, in the BeforeScroll that follows it or in OnNewRecord
// leaves the count and its notifications as they were.
void VEziviRavazez::DoBeforeInsert() {
  if (readOnly_) RaiseError(Name(), msg::kReadOnlyInsert);
  TDataSet::DoBeforeInsert();
}

void VEziviRavazez::DoBeforeDelete() {
  if (readOnly_) RaiseError(Name(), msg::kReadOnlyDelete);
  TDataSet::DoBeforeDelete();
}

// --- New records ---------------------------------------------------------------------

void VEziviRavazez::ApplyDefault(TField& field) {
  const std::string& expression = field.DefaultExpression();
  const TDataType type = field.DataType();
  if (expression == "TODAY" && type == TDataType::Date) {
    const int32_t day = TodayDayNumber();
    field.SetData(&day);
  } else if (expression == "NOW" &&
             (type == TDataType::DateTime || type == TDataType::Date || type == TDataType::Time)) {
    int32_t day = 0;
    TClockTime time;
    Now(day, time);
    // Each type keeps its part of the moment.
    field.setAsDateTime(double(day) * kMsPerDay +
                        TimeMs(time.hour, time.minute, time.second, time.millisecond));
  } else if (expression == "UNICOD" && type == TDataType::String) {
    field.setAsString(NewUniqueCode());
  } else {
    field.setAsString(expression);
  }
}

void VEziviRavazez::DoOnNewRecord() {
  for (TField* field : Fields())
    if (field->FieldNo() > 0 && !field->DefaultExpression().empty()) ApplyDefault(*field);
  for (const auto& [field, value] : MasterLinkValues()) field->setValue(value);
  TDataSet::DoOnNewRecord();
  ChangeBegun();
}

// --- Post, cancel, delete ----------------------------------------------------------------

bool VEziviRavazez::KeyViolated(const uint8_t* buffer, const TRecordEntry* ignore) {
  return checkKeyViolation_ && !uniqueFieldNames_.empty() &&
         store_->HasKeyViolation(buffer, ignore, uniqueFieldNames_);
}

void VEziviRavazez::InternalPost() {
  const TRecordBuffer buffer = ActiveBuffer();
  if (State() != dsEdit) {
    PostNewRecord(buffer);
    return;
  }
  TRecordEntry* entry = Trailer(buffer).entry;
  if (KeyViolated(buffer, entry))
    RaiseError(Name(), std::string(msg::kErrorSavingRecord) + msg::kKeyViolation);
  std::string reason;
  if (!store_->StoreRecord(buffer, entry, reason))
    RaiseError(Name(), msg::kErrorSavingRecord + reason);
  viewSorted_ = false;
}

void VEziviRavazez::InternalAddRecord(TRecordBuffer buffer, bool append) {
  if (append) InternalLast();
  PostNewRecord(buffer);
}

// A new record goes to the end of the store and of the visible list, whatever
// the index order, range and filter, until the next rebuild.
void VEziviRavazez::PostNewRecord(TRecordBuffer buffer) {
  if (KeyViolated(buffer, nullptr))
    RaiseError(Name(), std::string(msg::kErrorSavingNewRecord) + msg::kKeyViolation);
  std::string reason;
  TRecordEntry* entry = nullptr;
  if (!store_->StoreRecord(buffer, nullptr, reason, &entry))
    RaiseError(Name(), msg::kErrorSavingNewRecord + reason);
  // The insertion, counted when it began, is the new record's from now on.
  ++recordChanges_[entry];
  visible_.push_back(entry);
  TBufferTrailer& trailer = Trailer(buffer);
  trailer.entry = entry;
  trailer.bookmarkFlag = bfCurrent;
  trailer.recordNumber = static_cast<int32_t>(visible_.size());
  currentIndex_ = static_cast<int>(visible_.size()) - 1;
  viewSorted_ = false;
}

void VEziviRavazez::InternalCancel() {
  // The edit never reached the store, whose values stay those of the last
  // post. A record unchanged since the last save drops the copy the edit
  // took; one already modified keeps it (and its posted values) for a later
  // DiscardChanges or take-back. A record inserted since the save stays
  // inserted, so that DiscardChanges still drops it.
  if (State() == dsEdit) {
    TRecordEntry* entry = Trailer(ActiveBuffer()).entry;
    if (entry->status != esModified) store_->RestoreRecord(entry);
    if (const auto found = recordChanges_.find(entry);
        found != recordChanges_.end() && --found->second == 0)
      recordChanges_.erase(found);
  }
  ChangesTakenBack(1);
}

void VEziviRavazez::InternalDelete() {
  TRecordEntry* entry = Trailer(ActiveBuffer()).entry;
  std::string reason;
  if (!store_->MarkDeleted(entry, reason)) RaiseError(Name(), msg::kErrorDeletingRecord + reason);
  const auto at = currentIndex_ >= 0 && currentIndex_ < static_cast<int>(visible_.size()) &&
                          visible_[static_cast<size_t>(currentIndex_)] == entry
                      ? visible_.begin() + currentIndex_
                      : std::find(visible_.begin(), visible_.end(), entry);
  if (at != visible_.end()) visible_.erase(at);
  ChangeBegun(entry);
  if (entry->status == esPurged) SharersForgetPurged();
}

// --- Table-wide operations ---------------------------------------------------------------

void VEziviRavazez::SaveToDisk() {
  const TDataSetState state = State();
  if (state == dsEdit || state == dsInsert || state == dsSetKey) Post();
  WriteTableFile();
}

void VEziviRavazez::DiscardChanges() {
  if (!Active() || !HasUnsavedChanges()) return;
  const TDataSetState state = State();
  if (state == dsEdit || state == dsInsert || state == dsSetKey) Cancel();
  store_->RevertAll();
  SharersForgetPurged();
  RebuildVisibleList(true);
  ChangesSettled();
}

void VEziviRavazez::MarkSaved() {
  if (!Active() || !HasUnsavedChanges()) return;
  store_->AcceptAll();
  SharersForgetPurged();
  RebuildVisibleList(true);
  ChangesSettled();
}

void VEziviRavazez::DuplicateRecord() {
  if (store_ == nullptr) RaiseError(Name(), msg::kClosedDataset);
  CheckBrowseMode();
  const int recNo = RecNo();
  if (recNo < 1 || recNo > static_cast<int>(visible_.size()))
    RaiseError(Name(), msg::kDuplicateEmpty);
  const TRecordEntry* source = visible_[static_cast<size_t>(recNo - 1)];
  Append();
  for (int i = 0; i < store_->FieldCount(); ++i) {
    const TRuduvField& descriptor = *store_->FieldAt(i);
    // A key field keeps its default: the names are matched as a plain,
    // case-sensitive part of the UniqueFieldNames text.
    if (uniqueFieldNames_.find(descriptor.name) != std::string::npos) continue;
    TField* field = FindField(descriptor.name);
    if (field == nullptr) continue;
    store_->CopyValue(descriptor, source->data, ActiveBuffer());
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
  }
}

}  // namespace ruduv
