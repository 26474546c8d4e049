// VEziviRavazez: its side of sharing a store with clones (TStoreSharing).
#include <algorithm>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/ezivi_ravazez.h"

namespace ruduv {

void VEziviRavazez::DoBeforeClose() {
  if (!OpenClones().empty()) RaiseError(Name(), msg::kClonesStillOpen);
  TDataSet::DoBeforeClose();
}

void VEziviRavazez::ForgetPurgedEntries() {
  const bool onRecord = currentIndex_ >= 0 && currentIndex_ < static_cast<int>(list_.Size());
  TRecordEntry* current = onRecord ? list_.At(static_cast<size_t>(currentIndex_)) : nullptr;
  if (!list_.RemovePurged()) return;
  const std::vector<TRecordEntry*>& visible = list_.Entries();
  const auto found = std::find(visible.begin(), visible.end(), current);
  currentIndex_ = found != visible.end() ? static_cast<int>(found - visible.begin()) : -1;
  CursorPosChanged();
  // The window shows copies; browsing, it is refilled without the purged rows.
  // Either way the rows after a purged one now show other records.
  ChangeRecordSet([this] {
    if (State() == dsBrowse) Resync(0);
  });
}

}  // namespace ruduv
