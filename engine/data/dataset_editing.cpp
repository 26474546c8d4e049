// TDataSet: editing. The order of checks, hooks and events is the one data-aware
// views rely on: Before-events before anything changes, the implementation's
// operation, the state change, the window refilled, then the After-events.
#include <algorithm>

#include "base/errors.h"
#include "base/messages.h"
#include "data/dataset.h"

namespace ruduv {

void TDataSet::CheckCanModify() const {
  if (!CanModify()) RaiseError(Name(), msg::kDatasetReadOnly);
}

void TDataSet::CheckRequiredFields() const {
  for (const TField* field : fieldList_)
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData && field->IsNull())
      RaiseError(Name(), Format(msg::kFieldRequired, {field->DisplayName()}));
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (state_ == dsEdit || state_ == dsInsert) {
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void TDataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
    RaiseError(Name(), msg::kNotInEditMode);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeEdit();
  UpdateCursorPos();
  InternalEdit();
  GetCalcFields(ActiveBuffer());
  setState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoAfterEdit();
}

void TDataSet::InitRecord(TRecordBuffer buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, bfInserted);
}

TDataSet::TInsertOrigin TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
  return {GetBookmark(), activeRecord_, bof_, eof_};
}

void TDataSet::EndInsertAppend(const TInsertOrigin& origin, int newRow) {
  newRecordRow_ = std::max(newRow, 0);
  setState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // The new record never was: the record that was current comes back to the
    // row it was on. The implementation hears no cancel, as nothing began.
    setState(dsBrowse);
    UpdateCursorPos();
    if (!origin.bookmark.empty()) InternalGotoBookmark(origin.bookmark.data());
    activeRecord_ = origin.activeRecord;
    Resync(0);
    bof_ = origin.bof;
    eof_ = origin.eof;
    throw;
  }
  modified_ = false;
  DataEvent(deDataSetChange, 0);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert() {
  const TInsertOrigin origin = BeginInsertAppend();
  const int newRow = IsEmpty() ? std::min(RecordCount() + 1, 1) : RecNo();
  // The spare buffer takes the active row; in a full window the last record
  // leaves.
  MoveBuffer(recordCount_, activeRecord_);
  const TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  // The new record's place: before the record that was active (its bookmark),
  // or at the start of an empty dataset.
  if (origin.bookmark.empty())
    SetBookmarkFlag(buffer, bfBOF);
  else
    SetBookmarkData(buffer, origin.bookmark.data());
  if (recordCount_ < bufferCount_) ++recordCount_;
  CursorPosChanged();
  InternalInsert();
  EndInsertAppend(origin, newRow);
}

void TDataSet::Append() {
  const TInsertOrigin origin = BeginInsertAppend();
  const int newRow = RecordCount() + 1;
  ClearBuffers();
  const TRecordBuffer buffer = buffers_[0];
  InitRecord(buffer);
  SetBookmarkFlag(buffer, bfEOF);
  recordCount_ = 1;
  bof_ = false;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend(origin, newRow);
}

void TDataSet::Post() {
  UpdateRecord();
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforePost();
  CheckRequiredFields();
  UpdateCursorPos();
  InternalPost();
  setState(dsBrowse);
  Resync(0);
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeCancel();
  const bool scrolls = state_ == dsInsert;
  if (scrolls) DoBeforeScroll();
  UpdateCursorPos();
  InternalCancel();
  setState(dsBrowse);
  Resync(0);
  DoAfterCancel();
  if (scrolls) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert || state_ == dsSetKey) {
    Cancel();
    return;
  }
  if (recordCount_ == 0) RaiseError(Name(), msg::kEmptyDataset);
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  UpdateCursorPos();
  InternalDelete();
  setState(dsBrowse);
  Resync(0);
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::AddRecord(const std::vector<Variant>& values, bool append) {
  if (append)
    Append();
  else
    Insert();
  try {
    const size_t count = std::min(values.size(), fieldList_.size());
    for (size_t i = 0; i < count; ++i)
      if (!values[i].IsEmpty()) fieldList_[i]->setValue(values[i]);
    DoBeforePost();
    CheckRequiredFields();
    UpdateCursorPos();
    InternalAddRecord(ActiveBuffer(), append);
  } catch (...) {
    Cancel();
    throw;
  }
  setState(dsBrowse);
  Resync(0);
  DoAfterPost();
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField& /*field*/, TBlobStreamMode /*mode*/) {
  return nullptr;
}

}  // namespace ruduv
