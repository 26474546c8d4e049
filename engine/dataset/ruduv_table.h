// TRuduvTable: the component through which a window uses one table. It is the
// engine's dataset with a source for its record store, chosen by LoadMode:
//   lmClear   a new, empty table made from FieldDefs
//   lmFile    the table file TableName, resolved against the database's path
//   lmClone   the store of the open dataset CloneDS, shared (never freed)
//   lmStream  the caller's LoadingStream, read from its current position
// Saving (SaveToDisk) writes the whole store back to the table file of an
// lmFile table, or of the source of an lmClone table, replacing the file
// safely (ruduv_table_save.cpp). Between opening and saving every change lives
// in memory with its update status.
//
// One writer at a time: with WriteLock, a table open on its file for writing
// holds the file's lock (format/file_lock.h) until it closes; another table on
// the same file, in this process or another, then opens it only ReadOnly, and
// a read-only table refuses edits and saves. The lock (TFileLock, for a window
// that watches whether it is free), its errors and its holder (ETableLocked,
// ELockFileError, TLockHolder) come with this header: a program reaches the
// lock through the table. Whether or not anyone locks,
// FileChangedOnDisk tells when the file is no longer the one the table loaded
// or saved, so that a program can ask before writing over another's work.
//
// Ownership: the table owns the store it loaded and frees it when destroyed;
// it keeps it, closed, until the next open empties and refills it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "dataset/ezivi_ravazez.h"
#include "dataset/save_options.h"
#include "format/file_identity.h"
#include "format/file_lock.h"

namespace ruduv {

class TReplacingFile;
class TReplacingFileSet;

enum TRuduvLoadMode : uint8_t { lmClear = 0, lmFile = 1, lmClone = 2, lmStream = 3 };

class TRuduvTable : public VEziviRavazez {
 public:
  explicit TRuduvTable(std::string name = {});
  // Every table cloning this one closes and drops it first.
  ~TRuduvTable() override;

  // The table file's name, with or without a directory. Setting another value
  // closes the table and sets LoadMode to lmFile (lmClear for an empty name).
  const std::string& TableName() const { return tableName_; }
  void setTableName(std::string value);
  // Setting another mode closes the table.
  TRuduvLoadMode LoadMode() const { return loadMode_; }
  void setLoadMode(TRuduvLoadMode value);
  // The dataset whose store an lmClone table shares. A dataset sets LoadMode to
  // lmClone, none to lmClear; another source closes the table.
  VEziviRavazez* CloneDS() const { return cloneDS_; }
  void setCloneDS(VEziviRavazez* value);
  // Whether a window layout stores FieldDefs: set whenever they change, true
  // in lmClear mode and false otherwise.
  bool StoreDefs() const { return storeDefs_; }
  void setStoreDefs(bool value) { storeDefs_ = value; }
  using VEziviRavazez::CheckKeyViolation;
  using VEziviRavazez::setCheckKeyViolation;
  // Open: the store's password, the one that opened the table (the stored
  // value follows it). Setting it remembers a new password in the session or
  // forgets the old one when emptied; an open table is then saved with it
  // (unprotected when empty), which counts as a change.
  const std::string& Password() const;
  void setPassword(std::string value);
  // Another database closes the table; with a database path, TableName is
  // reduced to its file name.
  void setDatabase(TRuduvDatabase* database) override;
  TRuduvSaveOptions SaveOptions() const { return saveOptions_; }
  void setSaveOptions(TRuduvSaveOptions value) { saveOptions_ = value; }
  // The stream of lmStream; owned by whoever sets it.
  TMemoryStream* LoadingStream() const { return loadingStream_; }
  void setLoadingStream(TMemoryStream* stream) { loadingStream_ = stream; }

  // While the table is open on its file (lmFile) and not ReadOnly, it holds
  // the file's lock: opening a file whose lock another holder has raises
  // ETableLocked naming the holder, and the table stays closed. A table made
  // writable while open takes the lock at its next save. Off by default;
  // setting another value closes the table.
  bool WriteLock() const { return writeLock_; }
  void setWriteLock(bool value);
  // Whether the table holds its file's lock now.
  bool HoldsLock() const { return lock_.has_value(); }
  // True when the table file is no longer the one this table (or a clone's
  // source) last loaded or saved: another inode, size or modification time,
  // or no file at all. False while closed or without a table file.
  bool FileChangedOnDisk() const;

  // The path of a table file name: the database's path in front of a name
  // without a directory, when the table has a database.
  std::string FilePath(const std::string& fileName) const;
  // The path of the backup that savAutoBackup keeps of `path`: its extension
  // replaced by ".~d".
  static std::string BackupPath(const std::string& path);
  // Copies the table file `from` whole to `to`, replacing `to` safely: a
  // failure leaves it as it was and raises the file system's error.
  static void CopyTableFile(const std::string& from, const std::string& to);
  // Writes a new table of these fields and no record to `path`, protected
  // when `password` is not empty, replacing the file safely as a save does.
  // The password is not remembered in the session.
  static void WriteNewTableFile(const std::string& path, const TFieldDefs& definitions,
                                const std::string& password);
  // Saves the changed tables of `tables` as one: each posts a record in edit
  // or insert state, then their files are replaced together, so that a save
  // killed at any point leaves, at the next open for writing, either every
  // file old or every file new (format/replacing_file_set.h). A failure
  // leaves every file, store and PendingChanges as they were and raises as
  // SaveToDisk does; none is marked saved (MarkSaved each after).
  static void SaveTogether(std::span<TRuduvTable* const> tables);

 protected:
  void LoadStore() override;
  // Refuses to write for a ReadOnly table ("Cannot modify a read-only
  // dataset"), and with WriteLock takes the lock first when not held.
  void WriteTableFile() override;
  void CloneSourceDestroyed() override;
  // Releases the lock and forgets the file's identity.
  void InternalClose() override;

 private:
  void LoadByMode();
  // Writes the store into a replacement of the table file added to `files`,
  // flushed and not committed, and returns it; nullptr when there is nothing
  // to write. Takes the lock first when WriteLock asks for it.
  TReplacingFile* WriteReplacement(TReplacingFileSet& files);
  // The replacement written by WriteReplacement has become the table file.
  void Replaced(const TReplacingFile& file);
  // The table whose file this one writes: itself in lmFile mode, the source
  // table in lmClone mode, none otherwise.
  TRuduvTable* FileOwner();
  const TRuduvTable* FileOwner() const;
  // Takes the lock of the file at `path` when WriteLock asks for it and it is
  // not held yet.
  void TakeLock(const std::string& path);

  std::string tableName_;
  TRuduvLoadMode loadMode_ = lmClear;
  VEziviRavazez* cloneDS_ = nullptr;
  bool storeDefs_ = false;
  mutable std::string password_;
  TRuduvSaveOptions saveOptions_;
  TMemoryStream* loadingStream_ = nullptr;
  bool writeLock_ = false;
  std::optional<TFileLock> lock_;
  // The table file as last loaded or saved.
  std::optional<TFileIdentity> fileIdentity_;
};

}  // namespace ruduv
