// TRuduvTable: writing the table file, SaveToDisk's step after the post.
//
// The file is replaced safely: the table stream goes to a temporary file beside
// it, is flushed, and takes the file's name in one rename; with savAutoBackup
// the file's previous content is first copied (safely too) to its backup. A
// save that fails at any point leaves the file as it was, and the store, its
// statuses and PendingChanges untouched, and raises the file system's error
// (std::system_error naming the path). A read-only table writes nothing; with
// WriteLock the file's lock is taken first (ETableLocked when another holds it).
// SaveTogether writes several tables' files as one (format/replacing_file_set.h).
#include "dataset/ruduv_table.h"

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "format/replacing_file_set.h"
#include "store/table_writer.h"

namespace ruduv {
namespace {

constexpr size_t kSaveBufferSize = size_t{1} << 20;

}  // namespace

void TRuduvTable::WriteTableFile() {
  TReplacingFileSet files;
  if (TReplacingFile* file = WriteReplacement(files)) {
    files.Commit();
    Replaced(*file);
  }
}

void TRuduvTable::SaveTogether(std::span<TRuduvTable* const> tables) {
  for (TRuduvTable* table : tables) {
    const TDataSetState state = table->State();
    if (state == dsEdit || state == dsInsert || state == dsSetKey) table->Post();
  }
  TReplacingFileSet files;
  std::vector<std::pair<TRuduvTable*, TReplacingFile*>> written;
  for (TRuduvTable* table : tables)
    if (TReplacingFile* file = table->WriteReplacement(files)) written.emplace_back(table, file);
  files.Commit();
  for (const auto& [table, file] : written) table->Replaced(*file);
}

TReplacingFile* TRuduvTable::WriteReplacement(TReplacingFileSet& files) {
  if (ReadOnly()) RaiseError(Name(), msg::kDatasetReadOnly);
  if (!HasUnsavedChanges()) return nullptr;
  // A clone writes its source's file.
  TRuduvTable* owner = FileOwner();
  if (owner == nullptr) return nullptr;
  const std::string path = owner->FilePath(owner->TableName());
  if (path.empty() || Store() == nullptr) return nullptr;
  owner->TakeLock(path);
  TRuduvCursor& store = *Store();
  if (saveOptions_.Contains(savSortOnIndex))
    store.SortStore(IndexFieldNames(), SortOptions().Contains(vsoCaseInsensitive));

  TReplacingFile& file = files.Add(path);
  if (saveOptions_.Contains(savSlowMode)) {
    WriteTableStream(file, store, Session().Cipher());
  } else {
    // Large writes through a bounded buffer: the stream is never whole in
    // memory, so a save touches little fresh memory whatever the table's size.
    TBufferedWriter buffered(file, kSaveBufferSize);
    WriteTableStream(buffered, store, Session().Cipher());
    buffered.Flush();
  }
  file.Flush();
  if (saveOptions_.Contains(savAutoBackup)) CopyFileReplacing(path, BackupPath(path));
  return &file;
}

void TRuduvTable::Replaced(const TReplacingFile& file) {
  TRuduvTable* owner = FileOwner();
  owner->fileIdentity_ = file.Identity();
  if (owner != this) owner->RebuildVisibleList(true);
}

void TRuduvTable::WriteNewTableFile(const std::string& path, const TFieldDefs& definitions,
                                    const std::string& password) {
  TRuduvTable table;
  for (const TFieldDef& definition : definitions.Items())
    table.FieldDefs().Add(definition.Name, definition.Type, definition.Size);
  table.password_ = password;
  table.Open();
  TReplacingFile file(path);
  WriteTableStream(file, *table.Store(), Session().Cipher());
  file.Flush();
  file.Commit();
}

}  // namespace ruduv
