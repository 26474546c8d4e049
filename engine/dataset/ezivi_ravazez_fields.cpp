// VEziviRavazez: field values, read from and written to the buffer that the
// dataset's state names, and the update status of the current record.
//
//   state                      buffer
//   browse                     the active buffer; none when the dataset is empty;
//                              the entry a row view shows meanwhile
//   edit, insert, new-value    the active buffer
//   set-key                    the key buffer of the set-key descriptor
//   calculate-fields           the buffer being calculated
//   filter                     the data of the entry under test
//   old-value                  the saved copy of the active buffer's entry, or
//                              the active buffer when it has none
//   others                     none
#include <cstring>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/ezivi_ravazez.h"
#include "dataset/stored_value.h"
#include "store/record_data.h"

namespace ruduv {

VEziviRavazez::TStateRecord VEziviRavazez::StateBuffer() const {
  switch (State()) {
    case dsBrowse:
      if (viewEntry_ != nullptr) return {viewEntry_->data, nullptr};
      if (IsEmpty()) return {};
      [[fallthrough]];
    case dsEdit:
    case dsInsert:
    case dsNewValue:
      return {ActiveBuffer(), ActiveBuffer() + recordSize_};
    case dsSetKey:
      return {keys_[setKeyKind_]->KeyBuffer(), nullptr};
    case dsCalcFields:
      return {CalcBuffer(), CalcBuffer() + recordSize_};
    case dsFilter: {
      const TRecordEntry* entry = filter_.EntryUnderTest();
      return {entry != nullptr ? entry->data : nullptr, nullptr};
    }
    case dsOldValue: {
      const TRecordEntry* entry = Trailer(ActiveBuffer()).entry;
      if (entry != nullptr && entry->savedCopy != nullptr) return {entry->savedCopy, nullptr};
      return {ActiveBuffer(), ActiveBuffer() + recordSize_};
    }
    default:
      return {};
  }
}

bool VEziviRavazez::GetFieldData(const TField& field, void* buffer) {
  const TRuduvCursor* store = Store();
  if (store == nullptr) return false;
  const TStateRecord record = StateBuffer();
  if (record.data == nullptr) return false;
  const auto dataSize = static_cast<size_t>(field.DataSize());
  auto* out = static_cast<uint8_t*>(buffer);
  if (out != nullptr) std::memset(out, 0, dataSize);
  if (field.FieldNo() <= 0) {
    if (record.calcArea == nullptr) return false;
    const uint8_t* place = record.calcArea + field.Offset();
    if (place[0] != 0 && out != nullptr) std::memcpy(out, place + 1, dataSize);
    return place[0] != 0;
  }
  if (list_.Empty() && State() != dsInsert && State() != dsFilter) return false;
  const TRuduvField* descriptor = store->FieldAt(field.FieldNo() - 1);
  if (descriptor == nullptr) return false;
  if (State() == dsFilter) filter_.NoteRead(*descriptor);
  return CopyStoredValue(*descriptor, dataSize, record.data, out);
}

bool VEziviRavazez::ReadStoredText(const TField& field, std::string_view& text) {
  text = {};
  const TRuduvCursor* store = Store();
  if (store == nullptr || field.FieldNo() <= 0 || field.DataType() != TDataType::String)
    return false;
  const TRuduvField* descriptor = store->FieldAt(field.FieldNo() - 1);
  if (descriptor == nullptr ||
      (descriptor->type != TFieldType::String && descriptor->type != TFieldType::SmallStr))
    return false;
  const TStateRecord record = StateBuffer();
  if (record.data == nullptr) return true;
  if (list_.Empty() && State() != dsInsert && State() != dsFilter) return true;
  if (State() == dsFilter) filter_.NoteRead(*descriptor);
  text = StoredTextValue(*descriptor, static_cast<size_t>(field.DataSize()), record.data);
  return true;
}

void VEziviRavazez::SetFieldData(TField& field, const void* buffer) {
  const TDataSetState state = State();
  if (state == dsInactive || state == dsBrowse || state == dsOldValue)
    RaiseError(Name(), msg::kNotEditing);
  const TStateRecord record = StateBuffer();
  TRuduvCursor* store = Store();
  // The internal-calculation state has no buffer: nothing is written.
  if (record.data == nullptr || store == nullptr) return;
  const auto* value = static_cast<const uint8_t*>(buffer);
  const auto dataSize = static_cast<size_t>(field.DataSize());
  if (field.FieldNo() <= 0) {
    if (record.calcArea == nullptr) return;
    uint8_t* place = record.calcArea + field.Offset();
    place[0] = value != nullptr ? 1 : 0;
    std::memset(place + 1, 0, dataSize);
    if (value != nullptr) std::memcpy(place + 1, value, dataSize);
    return;
  }
  if (state == dsCalcFields) RaiseError(Name(), msg::kCannotEditCalcFields);
  const bool keyOrFilter = state == dsSetKey || state == dsFilter;
  if (field.ReadOnly() && !keyOrFilter)
    RaiseError(Name(), Format(msg::kFieldReadOnly, {field.DisplayName()}));
  const TRuduvField* descriptor = store->FieldAt(field.FieldNo() - 1);
  if (descriptor == nullptr) return;
  if (descriptor->type == TFieldType::AutoInc && !keyOrFilter) return;
  field.Validate(buffer);
  uint8_t* slot = record.data + descriptor->offset;
  const TFieldType type = descriptor->type;
  const auto declared = static_cast<size_t>(descriptor->declaredSize);
  if (type == TFieldType::String) {
    store->ReleaseValue(LoadText(slot));
    StoreText(slot, nullptr);
    // A text is kept to the declared size, and to the longest text a table
    // file can hold, so that the saved file reads back.
    const size_t limit = std::min<size_t>(declared, kMaxStringLength);
    const size_t length =
        value != nullptr ? strnlen(reinterpret_cast<const char*>(value), limit) : 0;
    if (length > 0) {
      char* text = store->AllocValue(length + 1);
      std::memcpy(text, value, length);
      text[length] = '\0';
      StoreText(slot, text);
    }
  } else if (IsBlobType(type)) {
    // BLOB-family values are written through BLOB streams; a field write has
    // no bytes for one and can only clear it, releasing its block.
    if (value == nullptr) {
      store->ReleaseValue(LoadBlob(slot).data);
      StoreBlob(slot, TBlobValue{});
    }
  } else {
    std::memset(slot, 0, descriptor->slotSize);
    if (value != nullptr) {
      if (type == TFieldType::SmallStr)
        std::memcpy(slot, value, strnlen(reinterpret_cast<const char*>(value), declared));
      else
        std::memcpy(slot, value, std::min<size_t>(descriptor->slotSize, dataSize));
    }
  }
  if (!keyOrFilter) DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
}

TUpdateStatus VEziviRavazez::UpdateStatus() const {
  CheckActive();
  if (State() == dsInternalCalc) return usUnmodified;
  if (State() != dsCalcFields && IsEmpty() && viewEntry_ == nullptr) return usUnmodified;
  const TRecordEntry* entry =
      viewEntry_ != nullptr
          ? viewEntry_
          : Trailer(State() == dsCalcFields ? CalcBuffer() : ActiveBuffer()).entry;
  if (entry == nullptr) return usUnmodified;
  switch (entry->status) {
    case esModified:
      return usModified;
    case esInserted:
      return usInserted;
    case esDeleted:
      return usDeleted;
    default:
      return usUnmodified;
  }
}

}  // namespace ruduv
