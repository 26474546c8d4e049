// VEziviRavazez: properties, open, close, refresh, and the load step.
#include "dataset/ezivi_ravazez.h"

#include <cstring>

#include "base/dialogs.h"
#include "base/errors.h"
#include "base/messages.h"
#include "dataset/database.h"
#include "dataset/session.h"
#include "store/table_reader.h"

namespace ruduv {

VEziviRavazez::VEziviRavazez(std::string name) : TDataSet(std::move(name)) {}

VEziviRavazez::~VEziviRavazez() {
  sharing_.ReleaseUsers();
  CloseForDestroy();
  if (database_ != nullptr) database_->DatasetUnbound(this);
}

void VEziviRavazez::OpenFromStream(TMemoryStream& stream, std::string password) {
  loadStream_ = &stream;
  loadPassword_ = std::move(password);
  try {
    Open();
  } catch (...) {
    loadStream_ = nullptr;
    loadPassword_.clear();
    throw;
  }
  loadStream_ = nullptr;
  loadPassword_.clear();
}

void VEziviRavazez::setDatabase(TRuduvDatabase* database) {
  if (database == database_) return;
  Close();
  if (database_ != nullptr) database_->DatasetUnbound(this);
  database_ = database;
  if (database_ != nullptr) database_->DatasetBound(this);
}

void VEziviRavazez::DatabaseDestroyed() {
  try {
    Close();
  } catch (...) {
    InternalHandleException(std::current_exception());
    CloseForDestroy();
  }
  database_ = nullptr;
}

void VEziviRavazez::NotifyDatabase(bool opened) {
  if (database_ == nullptr) return;
  if (opened)
    database_->DatasetOpened(this);
  else
    database_->DatasetClosed(this);
}

void VEziviRavazez::setReadOnly(bool value) {
  if (Active()) CheckBrowseMode();
  readOnly_ = value;
}

std::string VEziviRavazez::Version() const {
  return msg::kEngineVersion;
}

// --- Loading ------------------------------------------------------------------------

void VEziviRavazez::LoadStore() {
  if (loadStream_ == nullptr) RaiseError(Name(), msg::kLoadingStreamNotAssigned);
  LoadStoreFromStream(*loadStream_, loadPassword_);
}

void VEziviRavazez::LoadStoreFromStream(TMemoryStream& stream, const std::string& password) {
  LoadStoreWith(password, [&stream](TRuduvCursor& store, TSapphire& cipher,
                                    const TPasswordResolver& resolve, std::string& message) {
    return LoadTableStream(stream, store, cipher, resolve, message);
  });
}

TFileIdentity VEziviRavazez::LoadStoreFromFile(const std::string& path,
                                               const std::string& password) {
  // A file that cannot be read leaves the store as it was.
  TTableFileBytes file = ReadTableFile(path);
  const TFileIdentity identity = file.identity;
  LoadStoreWith(password, [&file](TRuduvCursor& store, TSapphire& cipher,
                                  const TPasswordResolver& resolve, std::string& message) {
    return LoadTableFile(std::move(file), store, cipher, resolve, message);
  });
  return identity;
}

void VEziviRavazez::LoadStoreWith(const std::string& password, const TStoreLoader& load) {
  // Clones hold pointers into the store.
  if (!OpenClones().empty()) RaiseError(Name(), msg::kClonesStillOpen);
  bool made = false;
  TRuduvCursor& store = sharing_.OwnStore(made);
  if (!made) {
    store.ClearStore(true);
  } else {
    store.password = password;
    store.OnDestroyRecordData = [this](void*& recordData) {
      if (OnDestroyRecordData) OnDestroyRecordData(*this, recordData);
    };
    // Only a handler set by now hears the progress of this store.
    if (OnCallback)
      store.OnProgress = [this](int percent) {
        if (OnCallback) OnCallback(*this, percent);
      };
  }
  store.partialOpen = partialOpen_;
  list_.Clear();
  changes_.ForgetRecords();
  std::string message;
  TRuduvSession& session = Session();
  const bool loaded = load(
      store, session.Cipher(),
      [&session](uint8_t(&block)[kCheckBlockSize], std::string& candidate) {
        return session.ResolvePassword(block, candidate);
      },
      message);
  if (!loaded) {
    currentIndex_ = -1;
    FreeStore();
    RaiseError(Name(), std::string(msg::kErrorOpeningTable) + message);
  }
  if (!message.empty() && partialOpen_) Dialogs().Warning(message);
}

// --- Open and close -------------------------------------------------------------------

void VEziviRavazez::InternalOpen() {
  currentIndex_ = -1;
  steps_.Forget();
  opened_ = false;
  LoadStore();
  UpdateFieldDefs();
  layout_.clear();
  for (int i = 0; i < Store()->FieldCount(); ++i)
    layout_.emplace_back(Store()->FieldAt(i)->type, Store()->FieldAt(i)->slotSize);
  setBookmarkSize(sizeof(TRecordEntry*));
  if (DefaultFields()) CreateFields();
  BindFields(true);
  CreateKeyDescriptors();
  PrepareRange(true);
  for (TField* field : Fields())
    if (field->DataType() == TDataType::Float && field->DisplayFormat().empty())
      field->setDisplayFormat("0.######");
  trailerOffset_ = recordSize_ + CalcFieldsSize();
  trailerOffset_ += (alignof(TBufferTrailer) - trailerOffset_ % alignof(TBufferTrailer)) %
                    alignof(TBufferTrailer);
  if (Store()->RecordCount() > 0) {
    RebuildVisibleList(true);
    currentIndex_ = -1;
  }
  opened_ = true;
  NotifyDatabase(true);
}

void VEziviRavazez::InternalClose() {
  ReleaseKeyDescriptors();
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  currentIndex_ = -1;
  // The memory kept from rebuild to rebuild goes with the view.
  list_.Release();
  steps_.Forget();
  findColumn_.Release();
  found_ = {};
  rangeIndex_.Release();
  opened_ = false;
  // A clone lets go of the store it shared; a table keeps its own until the
  // next open reloads it.
  sharing_.EndSharing();
  NotifyDatabase(false);
}

void VEziviRavazez::InternalInitFieldDefs() {
  recordSize_ = 0;
  FieldDefs().Clear();
  const TRuduvCursor* store = Store();
  if (store == nullptr) return;
  for (int i = 0; i < store->FieldCount(); ++i) {
    const TRuduvField& descriptor = *store->FieldAt(i);
    FieldDefs().Add(descriptor.name, DataTypeOf(descriptor.type), descriptor.declaredSize);
    recordSize_ += descriptor.slotSize;
  }
}

void VEziviRavazez::CreateKeyDescriptors() {
  for (auto kind : {kkIndex, kkSearch, kkRangeStart, kkRangeEnd})
    keys_[kind] = std::make_unique<TKeyDescriptor>(*Store(), kind);
  BuildKeyDescriptor(*keys_[kkIndex], indexFieldNames_);
}

void VEziviRavazez::ReleaseKeyDescriptors() {
  for (auto& key : keys_) key.reset();
}

// --- Refresh ------------------------------------------------------------------------------

void VEziviRavazez::ReleaseBufferValues() {
  for (int i = 0; i <= BufferCount(); ++i) {
    const TRecordBuffer buffer = Buffer(i);
    Store()->FreeRecordData(buffer);
    std::memset(buffer, 0, static_cast<size_t>(BufferSize()));
  }
  Store()->FreeRecordData(TempBuffer());
  std::memset(TempBuffer(), 0, static_cast<size_t>(BufferSize()));
}

void VEziviRavazez::InternalRefresh() {
  if (!OpenClones().empty()) RaiseError(Name(), msg::kClonesStillOpen);
  const std::string keyText = CurrentKeyText();
  DoBeforeScroll();
  if (HasUnsavedChanges()) SaveToDisk();
  opened_ = false;
  // Reloading replaces the store's field descriptors: everything laid out by
  // them lets its values go first.
  ReleaseBufferValues();
  ReleaseKeyDescriptors();
  LoadStore();
  std::vector<std::pair<TFieldType, uint16_t>> layout;
  for (int i = 0; i < Store()->FieldCount(); ++i)
    layout.emplace_back(Store()->FieldAt(i)->type, Store()->FieldAt(i)->slotSize);
  // The buffers and the bound fields were laid out at open; a table whose
  // fields changed since cannot be shown through them.
  if (layout != layout_) {
    FreeStore();
    RaiseError(Name(), std::string(msg::kErrorOpeningTable) + msg::kDescriptionSection);
  }
  CreateKeyDescriptors();
  PrepareRange(false);
  try {
    if (Store()->RecordCount() > 0) RebuildVisibleList(true);
  } catch (...) {
    // A filter that does not bind or a pass that fails: the list before the
    // reload referred to replaced entries, so the reloaded store is shown
    // through an empty one, and the dataset stays open for the filter to be
    // mended.
    opened_ = true;
    currentIndex_ = -1;
    Resync(0);
    throw;
  }
  opened_ = true;
  currentIndex_ = -1;
  RelocateByKeyText(keyText);
  DoAfterScroll();
}

}  // namespace ruduv
