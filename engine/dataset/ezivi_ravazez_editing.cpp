// VEziviRavazez: editing and change tracking. The framework drives edit,
// insert, post, cancel and delete; the dataset adds its checks around the
// events (DoBefore...), makes each change through its change log (which
// stores it and counts it), keeps the visible list in step, and tells
// OnNeedToSaveChange and the database when the table goes from saved to
// changed and back.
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

void VEziviRavazez::ChangeBegun() {
  if (PendingChanges() == 1 && OnNeedToSaveChange) OnNeedToSaveChange(*this);
  if (database_ != nullptr) database_->DatasetChanged(this);
}

void VEziviRavazez::ChangesTakenBack(int32_t pendingBefore) {
  if (PendingChanges() == pendingBefore || PendingChanges() != 0) return;
  if (OnNeedToSaveChange) OnNeedToSaveChange(*this);
  if (database_ != nullptr) database_->DatasetSaved(this);
}

void VEziviRavazez::ChangesSettled() {
  if (database_ != nullptr) database_->DatasetSaved(this);
  // The source shares the store whose changes were settled.
  VEziviRavazez* source = sharing_.Source();
  if (source != nullptr && source->database_ != nullptr) source->database_->DatasetSaved(source);
  if (OnNeedToSaveChange) OnNeedToSaveChange(*this);
}

// --- The checks before a change -----------------------------------------------------

void VEziviRavazez::DoBeforeEdit() {
  if (readOnly_) RaiseError(Name(), msg::kReadOnlyEdit);
  TDataSet::DoBeforeEdit();
  // A record deleted meanwhile (through a dataset sharing the store) cannot be
  // edited; the edit ends without a word.
  if (!changes_.BeginEdit(*Store(), Trailer(ActiveBuffer()).entry)) throw EAbort();
  ChangeBegun();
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
  changes_.BeginInsert();
  ChangeBegun();
}

// --- Post, cancel, delete ----------------------------------------------------------------

bool VEziviRavazez::KeyViolated(const uint8_t* buffer, const TRecordEntry* ignore) {
  return checkKeyViolation_ && !uniqueFieldNames_.empty() &&
         Store()->HasKeyViolation(buffer, ignore, uniqueFieldNames_);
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
  if (!changes_.PostEdit(*Store(), buffer, entry, reason))
    RaiseError(Name(), msg::kErrorSavingRecord + reason);
  list_.setSorted(false);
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
  TRecordEntry* entry = changes_.PostInsert(*Store(), buffer, reason);
  if (entry == nullptr) RaiseError(Name(), msg::kErrorSavingNewRecord + reason);
  list_.Append(entry);
  TBufferTrailer& trailer = Trailer(buffer);
  trailer.entry = entry;
  trailer.bookmarkFlag = bfCurrent;
  trailer.recordNumber = static_cast<int32_t>(list_.Size());
  currentIndex_ = static_cast<int>(list_.Size()) - 1;
  list_.setSorted(false);
}

void VEziviRavazez::InternalCancel() {
  const int32_t pendingBefore = PendingChanges();
  if (State() == dsEdit)
    changes_.CancelEdit(*Store(), Trailer(ActiveBuffer()).entry);
  else
    changes_.CancelInsert();
  ChangesTakenBack(pendingBefore);
}

void VEziviRavazez::InternalDelete() {
  TRecordEntry* entry = Trailer(ActiveBuffer()).entry;
  std::string reason;
  if (!changes_.Delete(*Store(), entry, reason))
    RaiseError(Name(), msg::kErrorDeletingRecord + reason);
  const int at = list_.IndexOf(entry, currentIndex_);
  if (at >= 0) list_.RemoveAt(static_cast<size_t>(at));
  ChangeBegun();
  if (entry->status == esPurged) sharing_.OthersForgetPurged();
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
  changes_.Discard(*Store());
  SettleChanges();
}

void VEziviRavazez::MarkSaved() {
  if (!Active() || !HasUnsavedChanges()) return;
  changes_.Accept(*Store());
  SettleChanges();
}

void VEziviRavazez::SettleChanges() {
  // The store and the log hold no change any more: the listeners hear so
  // however the rebuild ends.
  sharing_.OthersForgetPurged();
  // After a save of a large import, this rebuild sorts the whole table anew,
  // which is when the window holds the most: the lists kept for the
  // keystrokes to come are not kept through it.
  steps_.Forget();
  if (Store() != nullptr) list_.SpareNothingNext(*Store());
  try {
    RebuildVisibleList(true);
  } catch (...) {
    ChangesSettled();
    throw;
  }
  ChangesSettled();
}

void VEziviRavazez::DuplicateRecord() {
  TRuduvCursor* store = Store();
  if (store == nullptr) RaiseError(Name(), msg::kClosedDataset);
  CheckBrowseMode();
  const int recNo = RecNo();
  if (recNo < 1 || recNo > static_cast<int>(list_.Size())) RaiseError(Name(), msg::kDuplicateEmpty);
  const TRecordEntry* source = list_.At(static_cast<size_t>(recNo - 1));
  Append();
  for (int i = 0; i < store->FieldCount(); ++i) {
    const TRuduvField& descriptor = *store->FieldAt(i);
    // A key field keeps its default: the names are matched as a plain,
    // case-sensitive part of the UniqueFieldNames text.
    if (uniqueFieldNames_.find(descriptor.name) != std::string::npos) continue;
    TField* field = FindField(descriptor.name);
    if (field == nullptr) continue;
    store->CopyValue(descriptor, source->data, ActiveBuffer());
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
  }
}

}  // namespace ruduv
