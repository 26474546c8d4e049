/*
 * Gives a field's BLOB value as an in-memory stream and writes it back into the record buffer. The
 * constructor copies the value of the buffer the dataset's state selects through StateBlobValue.
 * Write marks the stream modified, and the destructor then passes the whole content to
 * StoreBlobValue, which puts it into the active buffer and signals a field change.
 */
#include "dataset/blob_stream.h"

#include <cstring>
#include <exception>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/ezivi_ravazez.h"

namespace ruduv {

TRuduvBlobStream::TRuduvBlobStream(VEziviRavazez& dataset, TField& field, TBlobStreamMode mode)
    : dataset_(dataset), field_(field) {
  dataset_.CheckActive();
  // On an empty dataset the stream stays empty and unmodified, even in bmWrite, so the destructor
  // stores nothing.
  if (dataset_.IsEmpty()) return;
  if (mode != bmRead) {
    if (field_.ReadOnly())
      RaiseError(dataset_.Name(), Format(msg::kFieldReadOnly, {field_.DisplayName()}));
    if (dataset_.State() != dsEdit && dataset_.State() != dsInsert)
      RaiseError(dataset_.Name(), msg::kNotEditing);
  }
  // bmWrite skips loading and is modified from the start, so destroying it unwritten stores an
  // empty value.
  if (mode == bmWrite) {
    modified_ = true;
    return;
  }
  const TBlobValue value = dataset_.StateBlobValue(field_);
  if (value.Empty()) return;
  TMemoryStream::Write(value.data, static_cast<size_t>(value.length));
  // Writing the loaded bytes leaves the position at the end, and reads must start at 0.
  Seek(0);
}

TRuduvBlobStream::~TRuduvBlobStream() {
  if (!modified_) return;
  // A destructor must not throw, so a failure goes to the dataset's handler instead.
  try {
    dataset_.StoreBlobValue(field_, Data(), Size());
  } catch (...) {
    dataset_.InternalHandleException(std::current_exception());
  }
}

void TRuduvBlobStream::Write(const void* buffer, size_t count) {
  TMemoryStream::Write(buffer, count);
  modified_ = true;
}

// --- The dataset's side -------------------------------------------------------------

std::unique_ptr<TStream> VEziviRavazez::CreateBlobStream(TField& field, TBlobStreamMode mode) {
  return std::make_unique<TRuduvBlobStream>(*this, field, mode);
}

TBlobValue VEziviRavazez::StateBlobValue(const TField& field) const {
  const TStateRecord record = StateBuffer();
  const TRuduvField* descriptor =
      Store() != nullptr ? Store()->FieldAt(field.FieldNo() - 1) : nullptr;
  if (record.data == nullptr || descriptor == nullptr || !IsBlobType(descriptor->type)) return {};
  return LoadBlob(record.data + descriptor->offset);
}

void VEziviRavazez::StoreBlobValue(TField& field, const uint8_t* data, size_t size) {
  // Without a record there is no buffer to hold the value.
  if (!Active() || IsEmpty()) return;
  TRuduvCursor& store = *Store();
  const TRuduvField* descriptor = store.FieldAt(field.FieldNo() - 1);
  if (descriptor == nullptr || !IsBlobType(descriptor->type)) return;
  uint8_t* slot = ActiveBuffer() + descriptor->offset;
  // The old value's memory goes back to the store before the slot takes the new one. A size of 0
  // leaves value empty and allocates nothing.
  store.ReleaseValue(LoadBlob(slot).data);
  TBlobValue value;
  if (size > 0) {
    value.data = reinterpret_cast<uint8_t*>(store.AllocValue(size));
    std::memcpy(value.data, data, size);
    value.length = static_cast<int32_t>(size);
  }
  StoreBlob(slot, value);
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
}

}  // namespace ruduv
