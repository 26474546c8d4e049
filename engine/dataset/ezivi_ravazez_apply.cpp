// VEziviRavazez: the seam of a journal of unsaved changes. The change log
// tells its observer of every change as it is made (change_observer.h);
// ApplyChange makes such a change again through the operations a user's edit
// goes through, so that the checks, the events, the counting and what the
// observer hears are the same as the first time.
#include <cstring>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/ezivi_ravazez.h"

namespace ruduv {
namespace {

TBookmark BookmarkOf(const TRecordEntry* entry) {
  TBookmark bookmark(sizeof entry);
  std::memcpy(bookmark.data(), &entry, sizeof entry);
  return bookmark;
}

}  // namespace

void VEziviRavazez::ApplyChange(const TLoggedChange& change,
                                const std::function<void()>& atRecord) {
  CheckActive();
  const auto goToRecord = [&] {
    GoToEntry(change.entry);
    if (atRecord) atRecord();
  };
  switch (change.kind) {
    case ckEdit:
      goToRecord();
      Edit();
      TakeValues(change.values);
      Post();
      return;
    case ckInsert:
      Append();
      TakeValues(change.values);
      Post();
      return;
    case ckDelete:
      goToRecord();
      Delete();
      return;
    case ckRestore:
      if (!RestoreDeletedRecord(BookmarkOf(change.entry))) RaiseError(Name(), msg::kRecordNotFound);
      return;
    case ckTakeBack:
      goToRecord();
      RevertRecord();
      return;
    case ckDiscard:
      DiscardChanges();
      return;
    case ckSave:
      MarkSaved();
      return;
  }
}

std::optional<TLoggedChange> VEziviRavazez::EditInProgress() {
  if (State() != dsEdit && State() != dsInsert) return std::nullopt;
  UpdateRecord();
  TLoggedChange change;
  change.kind = State() == dsEdit ? ckEdit : ckInsert;
  if (change.kind == ckEdit) change.entry = Trailer(ActiveBuffer()).entry;
  change.values = ActiveBuffer();
  return change;
}

void VEziviRavazez::GoToEntry(const TRecordEntry* entry) {
  CheckBrowseMode();
  if (entry == nullptr || list_.IndexOf(entry, currentIndex_) < 0)
    RaiseError(Name(), msg::kRecordNotFound);
  GotoBookmark(BookmarkOf(entry));
}

void VEziviRavazez::TakeValues(const uint8_t* values) {
  if (values == nullptr) return;
  const TRuduvCursor& store = *Store();
  for (int i = 0; i < store.FieldCount(); ++i) {
    const TRuduvField& descriptor = *store.FieldAt(i);
    store.CopyValue(descriptor, values, ActiveBuffer());
    if (TField* field = FindField(descriptor.name))
      DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
  }
}

}  // namespace ruduv
