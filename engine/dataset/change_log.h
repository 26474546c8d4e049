// TChangeLog: what a dataset changed in its record store since the last save,
// and the only way its changes reach the store's statuses and saved copies
// (PrepareEdit, StoreRecord, RestoreRecord, MarkDeleted, RevertAll,
// AcceptAll).
//
// It counts the change operations begun since the last save or discard, less
// the cancelled and taken-back ones (PendingChanges): every edit and insertion
// begun and every deletion counts, whether or not it changed a value. It also
// keeps how many of them each record accounts for (an edit or a deletion
// counts on its record when it begins, an insertion once its record is
// posted, a cancelled edit comes off again), so that taking a record back
// leaves the count as if its changes had never been made; and it lists the
// saved records it deleted, which keep their values until the save.
//
// Each change of a record, a discard and a save are told to the observer
// (change_observer.h) as they happen. Notifications of the count (the
// dataset's OnNeedToSaveChange, its database's lists) are the dataset's: it
// reads PendingChanges after each operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/change_observer.h"
#include "store/record_store.h"

namespace ruduv {

class TChangeLog {
 public:
  int32_t PendingChanges() const { return pendingChanges_; }
  // Whether `record`, of `store`, accounts for any of PendingChanges (never
  // one not of `store`, which is not read).
  bool Changed(const TRuduvCursor& store, const TRecordEntry* record) const;
  // Whether TakeBack has anything to take back on `record`: changes of its
  // own, or a status that says it changed (a dataset sharing the store
  // changed it).
  bool CanTakeBack(const TRuduvCursor& store, const TRecordEntry& record) const;

  TChangeObserver* Observer() const { return observer_; }
  void setObserver(TChangeObserver* observer) { observer_ = observer; }

  // --- Edits and insertions -------------------------------------------------
  // An edit of `record` begins: its saved copy is made at its first edit since
  // the save, and the edit counts. False, and nothing counts, for a record
  // that cannot be edited (deleted or purged meanwhile).
  bool BeginEdit(TRuduvCursor& store, TRecordEntry* record);
  // An insertion begins: it counts, on the record it will post.
  void BeginInsert() { ++pendingChanges_; }
  // Stores the edited `buffer` into `record` (ckEdit). False with the store's
  // reason ("Record is not found", "Record has been deleted").
  bool PostEdit(TRuduvCursor& store, const uint8_t* buffer, TRecordEntry* record,
                std::string& reason);
  // Stores `buffer` as a new record at the store's end (ckInsert), which the
  // insertion counts on from now on; null with the store's reason.
  TRecordEntry* PostInsert(TRuduvCursor& store, const uint8_t* buffer, std::string& reason);
  // The edit of `record` is cancelled: the store keeps the values of the last
  // post; a record unchanged since the save drops the copy the edit took, one
  // already modified keeps it (and its posted values) for a later discard or
  // take-back, one inserted since the save stays inserted with the values of
  // its last post.
  void CancelEdit(TRuduvCursor& store, TRecordEntry* record);
  // The insertion in progress is cancelled.
  void CancelInsert() { --pendingChanges_; }

  // --- Deletions and taking back ----------------------------------------------
  // Deletes `record` (ckDelete): a record inserted since the save is purged,
  // any other keeps its values as deleted; it counts. False with the store's
  // reason for a record not in the store or deleted already.
  bool Delete(TRuduvCursor& store, TRecordEntry* record, std::string& reason);
  // Takes back every change of `record`: an inserted one is purged, another
  // gets its saved values (ckTakeBack; ckRestore for a deleted one), and
  // PendingChanges drops by the changes it accounted for. False with a reason
  // for a record purged already or not in the store.
  bool TakeBack(TRuduvCursor& store, TRecordEntry* record, std::string& reason);
  // The saved records deleted through this log since the save, in store
  // order (a dataset sharing the store may have deleted others).
  std::vector<TRecordEntry*> DeletedRecords(const TRuduvCursor& store) const;

  // --- The whole table ----------------------------------------------------------
  // Every change since the save is undone (ckDiscard), or becomes the saved
  // state (ckSave); nothing is pending afterwards.
  void Discard(TRuduvCursor& store);
  void Accept(TRuduvCursor& store);
  // A change of the table that no record holds (a new password): it counts,
  // and nothing is told.
  void CountTableChange() { ++pendingChanges_; }
  // A new load: the records the changes were counted on are gone.
  void ForgetRecords() { recordChanges_ = {}; }

 private:
  void CountOn(const TRuduvCursor& store, const TRecordEntry* record);
  // The changes `record` accounts for, where it was ever counted on.
  int32_t* CountOf(const TRuduvCursor& store, const TRecordEntry* record);
  void Tell(TChangeKind kind, const TRecordEntry* record) const;

  int32_t pendingChanges_ = 0;
  // By the store's entry number (TRuduvCursor::EntryNumber): 4 bytes a record
  // where a map would take some 40, which a million imported cards felt.
  std::vector<int32_t> recordChanges_;
  TChangeObserver* observer_ = nullptr;
};

}  // namespace ruduv
