// Several files replaced as one (TReplacingFileSet): whenever the writing
// process is killed, the files are afterwards either all the old ones or all
// the new ones, as soon as any process next takes the lock of one of them or
// replaces one of them.
//
// Each file's new content is written and flushed into a temporary file beside
// it, as TReplacingFile does. The set's commit point is its record: a small
// file ".ruduv-save.<pid>" in the files' folder naming each file and its
// temporary, itself written through a temporary and given its name in one
// rename. The files' renames follow, then the record goes. A process killed
// after the record took its name leaves it behind; FinishKilledSaves, which
// runs before the temporaries of killed saves are cleared
// (temporary_files.h), makes the renames that the record of an ended process
// names and that are not done yet, then removes the record. Killed before the
// record took its name, there is no record, the temporaries are cleared as any
// killed save's are, and every file stays as it was.
//
// Record layout, text:
//   "RUDUV-SAVE 1\n"
//   per file: "<file name>\t<temporary file name>\n"
//   "END <number of files>\n"
// The names are names within the record's folder; a record that is not this,
// or that names anything but a file and a temporary of that file by the
// record's own process, is not acted on.
//
// The set needs its files in one folder (links followed); files in several
// folders are replaced one after the other, each safely on its own.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/file_io.h"

namespace ruduv {

class TReplacingFileSet {
 public:
  TReplacingFileSet() = default;
  // Before Commit, every temporary file goes and every file stays.
  ~TReplacingFileSet();
  TReplacingFileSet(const TReplacingFileSet&) = delete;
  TReplacingFileSet& operator=(const TReplacingFileSet&) = delete;

  // The replacement of the file at `path`, to write; the set owns it.
  TReplacingFile& Add(const std::string& path);
  // Flushes every file, then replaces them all as one. After a failure
  // before the record took its name, every file is as it was; after it, the
  // record stays for the next process to finish. Errors name the file they
  // concern; one in writing the record names the first file.
  void Commit();

 private:
  std::vector<std::unique_ptr<TReplacingFile>> files_;
};

// One file of a record: its name and its temporary's, within the folder.
struct TSaveRecordEntry {
  std::string name;
  std::string temporary;

  bool operator==(const TSaveRecordEntry&) const = default;
};

// The record's text for these entries.
std::string SaveRecordText(const std::vector<TSaveRecordEntry>& entries);
// The entries of a record written by process `writer`, or nothing when the
// bytes are not a whole, valid record of that process.
std::optional<std::vector<TSaveRecordEntry>> ParseSaveRecord(std::string_view bytes,
                                                             pid_t writer);

// Finishes the saves of ended processes that left a record in the folder of
// `path`; errors are ignored (the record stays for a later attempt).
void FinishKilledSaves(const std::string& path);

}  // namespace ruduv
