/*
 * Routes a dataset's edits, insertions, deletions, take-backs, saves and discards to the record
 * store, and counts them. pendingChanges_ counts operations. recordChanges_ counts how many of
 * them each record accounts for, indexed by the store's entry number and grown on demand, so
 * TakeBack can subtract a record's share. Each operation that changes the store ends with Tell,
 * which gives the observer the change kind, the record and its current data.
 */
#include "dataset/change_log.h"

#include <utility>

#include "base/messages.h"

namespace ruduv {

bool TChangeLog::Changed(const TRuduvCursor& store, const TRecordEntry* record) const {
  const size_t number = store.EntryNumber(record);
  // A record never counted on lies past the vector's end and has not changed.
  return number < recordChanges_.size() && recordChanges_[number] != 0;
}

bool TChangeLog::CanTakeBack(const TRuduvCursor& store, const TRecordEntry& record) const {
  return record.status == esModified || record.status == esInserted || Changed(store, &record);
}

void TChangeLog::CountOn(const TRuduvCursor& store, const TRecordEntry* record) {
  const size_t number = store.EntryNumber(record);
  // A record the store cannot number is left uncounted.
  if (number == TRuduvCursor::kNoEntry) return;
  if (number >= recordChanges_.size()) recordChanges_.resize(number + 1);
  ++recordChanges_[number];
}

int32_t* TChangeLog::CountOf(const TRuduvCursor& store, const TRecordEntry* record) {
  const size_t number = store.EntryNumber(record);
  return number < recordChanges_.size() ? &recordChanges_[number] : nullptr;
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
  CountOn(store, record);
  ++pendingChanges_;
  return true;
}

bool TChangeLog::PostEdit(TRuduvCursor& store, const uint8_t* buffer, TRecordEntry* record,
                          std::string& reason) {
  // Nothing is counted here, because the edit counted when it began.
  if (!store.StoreRecord(buffer, record, reason)) return false;
  Tell(ckEdit, record);
  return true;
}

TRecordEntry* TChangeLog::PostInsert(TRuduvCursor& store, const uint8_t* buffer,
                                     std::string& reason) {
  TRecordEntry* record = nullptr;
  if (!store.StoreRecord(buffer, nullptr, reason, &record)) return nullptr;
  // pendingChanges_ was already counted at BeginInsert; only the record's share starts here.
  CountOn(store, record);
  Tell(ckInsert, record);
  return record;
}

void TChangeLog::CancelEdit(TRuduvCursor& store, TRecordEntry* record) {
  // The edit never reached the store: a record unchanged since the save drops
  // the copy it took. A modified or inserted one keeps the values of its last
  // post (an inserted record's copy is of its first edit, older than that).
  if (record->status == esUnmodified) store.RestoreRecord(record);
  // A share already at zero, or never recorded, is left as it is.
  if (int32_t* changes = CountOf(store, record); changes != nullptr && *changes > 0) --*changes;
  --pendingChanges_;
}

// --- Deletions and taking back ----------------------------------------------------

bool TChangeLog::Delete(TRuduvCursor& store, TRecordEntry* record, std::string& reason) {
  if (!store.MarkDeleted(record, reason)) return false;
  CountOn(store, record);
  ++pendingChanges_;
  Tell(ckDelete, record);
  return true;
}

bool TChangeLog::TakeBack(TRuduvCursor& store, TRecordEntry* record, std::string& reason) {
  // The status is read before the store changes it, to choose between ckRestore and ckTakeBack
  // afterwards.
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
  // For example, a record edited twice and then deleted accounts for 3. Taking it back lowers
  // PendingChanges by 3 and zeroes its share.
  if (int32_t* changes = CountOf(store, record)) pendingChanges_ -= std::exchange(*changes, 0);
  Tell(status == esDeleted ? ckRestore : ckTakeBack, record);
  return true;
}

std::vector<TRecordEntry*> TChangeLog::DeletedRecords(const TRuduvCursor& store) const {
  std::vector<TRecordEntry*> deleted;
  for (TRecordEntry* entry : store.Entries())
    if (entry->status == esDeleted && Changed(store, entry)) deleted.push_back(entry);
  return deleted;
}

// --- The whole table ------------------------------------------------------------------

void TChangeLog::Discard(TRuduvCursor& store) {
  store.RevertAll();
  pendingChanges_ = 0;
  // The per-record shares go with the changes, so a record changed next starts again at 1.
  recordChanges_ = {};
  Tell(ckDiscard, nullptr);
}

void TChangeLog::Accept(TRuduvCursor& store) {
  store.AcceptAll();
  pendingChanges_ = 0;
  recordChanges_ = {};
  Tell(ckSave, nullptr);
}

}  // namespace ruduv
