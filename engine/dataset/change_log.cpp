#include "dataset/change_log.h"

#include "base/messages.h"

namespace ruduv {

bool TChangeLog::CanTakeBack(const TRecordEntry& record) const {
  return record.status == esModified || record.status == esInserted || Changed(&record);
}

void TChangeLog::Tell(TChangeKind kind, const TRecordEntry* record) const {
  if (observer_ == nullptr) return;
  TLoggedChange change;
  change.kind = kind;
  change.entry = record;
  change.values = record != nullptr ? record->data : nullptr;
  observer_->ChangeLogged(change);
}

// --- Edits and insertions -----------------------------------------------------------

bool TChangeLog::BeginEdit(TRuduvCursor& store, TRecordEntry* record) {
  if (!store.PrepareEdit(record)) return false;
  CountOn(record);
  ++pendingChanges_;
  return true;
}

bool TChangeLog::PostEdit(TRuduvCursor& store, const uint8_t* buffer, TRecordEntry* record,
                          std::string& reason) {
  if (!store.StoreRecord(buffer, record, reason)) return false;
  Tell(ckEdit, record);
  return true;
}

TRecordEntry* TChangeLog::PostInsert(TRuduvCursor& store, const uint8_t* buffer,
                                     std::string& reason) {
  TRecordEntry* record = nullptr;
  if (!store.StoreRecord(buffer, nullptr, reason, &record)) return nullptr;
  CountOn(record);
  Tell(ckInsert, record);
  return record;
}

void TChangeLog::CancelEdit(TRuduvCursor& store, TRecordEntry* record) {
  // The edit never reached the store: a record unchanged since the save drops
  // the copy it took. A modified or inserted one keeps the values of its last
  // post (an inserted record's copy is of its first edit, older than that).
  if (record->status == esUnmodified) store.RestoreRecord(record);
  if (const auto found = recordChanges_.find(record);
      found != recordChanges_.end() && --found->second == 0)
    recordChanges_.erase(found);
  --pendingChanges_;
}

// --- Deletions and taking back ----------------------------------------------------

bool TChangeLog::Delete(TRuduvCursor& store, TRecordEntry* record, std::string& reason) {
  if (!store.MarkDeleted(record, reason)) return false;
  CountOn(record);
  ++pendingChanges_;
  Tell(ckDelete, record);
  return true;
}

bool TChangeLog::TakeBack(TRuduvCursor& store, TRecordEntry* record, std::string& reason) {
  const TEntryStatus status = record->status;
  if (status == esPurged) {
    reason = msg::kRecordDeleted;  // nothing left to take back
    return false;
  }
  if (status == esInserted) {
    if (!store.MarkDeleted(record, reason)) return false;
  } else {
    store.RestoreRecord(record);
  }
  if (const auto found = recordChanges_.find(record); found != recordChanges_.end()) {
    pendingChanges_ -= found->second;
    recordChanges_.erase(found);
  }
  Tell(status == esDeleted ? ckRestore : ckTakeBack, record);
  return true;
}

std::vector<TRecordEntry*> TChangeLog::DeletedRecords(const TRuduvCursor& store) const {
  std::vector<TRecordEntry*> deleted;
  for (TRecordEntry* entry : store.Entries())
    if (entry->status == esDeleted && Changed(entry)) deleted.push_back(entry);
  return deleted;
}

// --- The whole table ------------------------------------------------------------------

void TChangeLog::Discard(TRuduvCursor& store) {
  store.RevertAll();
  pendingChanges_ = 0;
  recordChanges_.clear();
  Tell(ckDiscard, nullptr);
}

void TChangeLog::Accept(TRuduvCursor& store) {
  store.AcceptAll();
  pendingChanges_ = 0;
  recordChanges_.clear();
  Tell(ckSave, nullptr);
}

}  // namespace ruduv
