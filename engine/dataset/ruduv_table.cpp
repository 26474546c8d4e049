// TRuduvTable: properties, the load modes and clone sources.
#include "dataset/ruduv_table.h"

#include <filesystem>
#include <new>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/database.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "format/new_table.h"

namespace ruduv {

TRuduvTable::TRuduvTable(std::string name) : VEziviRavazez(std::move(name)) {
  // Any change to FieldDefs resets StoreDefs to whether the table is in lmClear mode, overriding a
  // value given through setStoreDefs.
  FieldDefs().OnChange = [this] { storeDefs_ = loadMode_ == lmClear; };
}

TRuduvTable::~TRuduvTable() {
  FieldDefs().OnChange = nullptr;  // it points at this table's members
  // Leaving the source's users keeps the source from calling CloneSourceDestroyed on this table
  // once it is gone.
  if (cloneDS_ != nullptr) cloneDS_->CloneUserRemoved(this);
}

// --- Properties ----------------------------------------------------------------------

void TRuduvTable::setTableName(std::string value) {
  if (value == tableName_) return;
  Close();
  tableName_ = std::move(value);
  // A non-empty name selects lmFile and an empty one lmClear; the table is already closed, so
  // setLoadMode only records the mode.
  setLoadMode(tableName_.empty() ? lmClear : lmFile);
}

void TRuduvTable::setLoadMode(TRuduvLoadMode value) {
  if (value == loadMode_) return;
  Close();
  loadMode_ = value;
}

void TRuduvTable::setCloneDS(VEziviRavazez* value) {
  if (value != cloneDS_) {
    Close();
    if (cloneDS_ != nullptr) cloneDS_->CloneUserRemoved(this);
    cloneDS_ = value;
    if (cloneDS_ != nullptr) cloneDS_->CloneUserAdded(this);
  }
  // This runs even when the source is unchanged, so assigning the current source sets lmClone
  // again, and assigning null sets lmClear.
  setLoadMode(cloneDS_ != nullptr ? lmClone : lmClear);
}

void TRuduvTable::setWriteLock(bool value) {
  if (value == writeLock_) return;
  Close();
  writeLock_ = value;
}

void TRuduvTable::CloneSourceDestroyed() {
  // This table and all of its clones close first. The mode is then set directly, which avoids
  // setLoadMode's Close.
  CloseWithClones();
  cloneDS_ = nullptr;
  loadMode_ = lmClear;
}

const std::string& TRuduvTable::Password() const {
  // The reader replaces the store's password by whichever one opened it.
  if (Active() && Store() != nullptr && Store()->password != password_)
    password_ = Store()->password;
  return password_;
}

void TRuduvTable::setPassword(std::string value) {
  // The old password is copied before the change because Password may refresh password_ from the
  // store; it is the one forgotten when the new value is empty.
  const std::string old = Password();
  if (!value.empty())
    Session().RememberPassword(value);
  else if (!old.empty())
    Session().ForgetPassword(old);
  password_ = std::move(value);
  if (Active() && Store() != nullptr) {
    Store()->password = password_;
    CountPasswordChange();
  }
}

void TRuduvTable::setDatabase(TRuduvDatabase* database) {
  if (database == Database()) return;
  VEziviRavazez::setDatabase(database);
  // Dropping the directory lets FilePath put the database's path in front of the name: "data/a.db"
  // becomes "a.db".
  if (database != nullptr && !database->DatabasePath().empty() && !tableName_.empty())
    tableName_ = std::filesystem::path(tableName_).filename().string();
}

TRuduvTable* TRuduvTable::FileOwner() {
  if (loadMode_ == lmFile) return this;
  // A clone source that is not a TRuduvTable gives nullptr, so such a clone has no file to save or
  // compare.
  return loadMode_ == lmClone ? dynamic_cast<TRuduvTable*>(cloneDS_) : nullptr;
}

const TRuduvTable* TRuduvTable::FileOwner() const {
  return const_cast<TRuduvTable*>(this)->FileOwner();
}

bool TRuduvTable::FileChangedOnDisk() const {
  const TRuduvTable* owner = FileOwner();
  // Without a recorded identity, as after a clear or stream load, there is nothing to compare, so
  // the answer is false.
  if (!Active() || owner == nullptr || !owner->fileIdentity_) return false;
  return FileIdentityAt(owner->FilePath(owner->TableName())) != owner->fileIdentity_;
}

std::string TRuduvTable::FilePath(const std::string& fileName) const {
  // Only a bare name is resolved. The database path is joined with no separator added.
  if (fileName.find(kPathSeparator) == std::string::npos && Database() != nullptr)
    return Database()->DatabasePath() + fileName;
  return fileName;
}

std::string TRuduvTable::BackupPath(const std::string& path) {
  return std::filesystem::path(path).replace_extension(msg::kBackupExtension).string();
}

void TRuduvTable::CopyTableFile(const std::string& from, const std::string& to) {
  CopyFileReplacing(from, to);
}

// --- Loading -------------------------------------------------------------------------------

void TRuduvTable::LoadStore() {
  if (loadMode_ == lmClone) {
    // A clone reads nothing itself. It takes over the source's open store, so the source must be
    // open first.
    if (cloneDS_ == nullptr || !cloneDS_->Active()) RaiseError(Name(), msg::kCloneNotActive);
    ShareStore(*cloneDS_);
    return;
  }
  // A failed open leaves the table without a store.
  try {
    LoadByMode();
  } catch (...) {
    // Frees any partly loaded store and drops the lock and identity taken for this attempt, then
    // passes the exception on.
    FreeStore();
    lock_.reset();
    fileIdentity_.reset();
    throw;
  }
}

void TRuduvTable::InternalClose() {
  VEziviRavazez::InternalClose();
  lock_.reset();
  fileIdentity_.reset();
}

void TRuduvTable::TakeLock(const std::string& path) {
  if (writeLock_ && !lock_) lock_.emplace(path);
}

void TRuduvTable::LoadByMode() {
  switch (loadMode_) {
    case lmClear: {
      if (FieldDefs().Count() == 0) RaiseError(Name(), msg::kNoFieldDescriptions);
      TMemoryStream stream(BuildNewTableStream(FieldDefs().Items()));
      LoadStoreFromStream(stream, password_);
      return;
    }
    case lmFile: {
      const std::string path = FilePath(tableName_);
      // A missing file is reported with its path before any lock is taken.
      if (!FileExists(path)) RaiseError(Name(), Format(msg::kErrorOpeningFile, {path}));
      // Locked before reading, so that no other writer replaces what is read.
      if (!ReadOnly()) TakeLock(path);
      try {
        fileIdentity_ = LoadStoreFromFile(path, password_);
      } catch (const std::bad_alloc&) {
        // Running out of memory while reading becomes the engine's error naming the file. Other
        // exceptions reach LoadStore unchanged.
        RaiseError(Name(), Format(msg::kNotEnoughMemory, {path}));
      }
      return;
    }
    case lmStream:
      if (loadingStream_ == nullptr) RaiseError(Name(), msg::kLoadingStreamNotAssigned);
      LoadStoreFromStream(*loadingStream_, password_);
      return;
    case lmClone:
      // LoadStore handles clones before this switch is reached.
      return;
  }
}

}  // namespace ruduv
