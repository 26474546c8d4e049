// TRuduvTable: writing the table file, SaveToDisk's step after the post.
//
// The file is replaced safely: the table stream goes to a temporary file beside
// it, is flushed, and takes the file's name in one rename; with savAutoBackup
// the file's previous content is first copied (safely too) to its backup. A
// save that fails at any point leaves the file as it was, and the store, its
// statuses and PendingChanges untouched, and raises the file system's error
// (std::system_error naming the path).
#include "dataset/ruduv_table.h"

#include "dataset/session.h"
#include "format/file_io.h"
#include "store/table_writer.h"

namespace ruduv {
namespace {

constexpr size_t kSaveBufferSize = size_t{1} << 20;

}  // namespace

void TRuduvTable::WriteTableFile() {
  if (!HasUnsavedChanges()) return;
  // A clone writes its source's file.
  auto* source = dynamic_cast<TRuduvTable*>(cloneDS_);
  std::string fileName;
  if (loadMode_ == lmFile)
    fileName = tableName_;
  else if (loadMode_ == lmClone && source != nullptr)
    fileName = source->TableName();
  else
    return;
  const std::string path = FilePath(fileName);
  if (path.empty() || Store() == nullptr) return;
  TRuduvCursor& store = *Store();
  if (saveOptions_.Contains(savSortOnIndex))
    store.SortStore(IndexFieldNames(), SortOptions().Contains(vsoCaseInsensitive));

  TReplacingFile file(path);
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
  file.Commit();
  if (loadMode_ == lmClone) source->RebuildVisibleList(true);
}

}  // namespace ruduv
