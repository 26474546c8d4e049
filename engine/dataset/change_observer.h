// TChangeObserver: the seam through which something outside a dataset (a
// journal of unsaved changes) hears every change of its records as it is
// made, and TLoggedChange, what it hears. A dataset's change log tells its
// one observer (VEziviRavazez::setChangeObserver) after the store holds the
// change; VEziviRavazez::ApplyChange makes a change heard so again, through
// the dataset operations that a user's edit goes through.
//
//   kind        when                                  entry     values
//   ckEdit      an edit is posted                     the record  its new values
//   ckInsert    a new record is posted (at the        the new     its values, the
//               store's end)                          record      AutoInc stamped
//   ckDelete    a record is deleted (one inserted     the record  as deleted; none
//               since the save is purged at once)                 when purged
//   ckRestore   a deleted record comes back           the record  its saved values
//   ckTakeBack  a record's changes are taken back     the record  its saved values;
//               (an inserted one is purged)                       none when purged
//   ckDiscard   every change since the save dropped   none        none
//   ckSave      every change became the saved state   none        none
//
// Beginning an edit or an insertion, and cancelling one, change no record and
// are not told.
#pragma once

#include <cstdint>

#include "store/record_store.h"

namespace ruduv {

enum TChangeKind : uint8_t {
  ckEdit,
  ckInsert,
  ckDelete,
  ckRestore,
  ckTakeBack,
  ckDiscard,
  ckSave,
};

struct TLoggedChange {
  TChangeKind kind = ckEdit;
  // The record changed, an entry of the dataset's store; none for ckDiscard
  // and ckSave.
  const TRecordEntry* entry = nullptr;
  // The record's values after the change, a record data block in the store's
  // layout (the store's descriptors tell its slots); none when it has none.
  // Valid during the call only.
  const uint8_t* values = nullptr;
};

class TChangeObserver {
 public:
  virtual ~TChangeObserver() = default;
  // The change has been made, and the dataset is about to go on: the observer
  // must not throw (a journal that cannot write keeps its failure for its
  // owner to report), and must not change the dataset from here.
  virtual void ChangeLogged(const TLoggedChange& change) noexcept = 0;
};

}  // namespace ruduv
