// Opening a table file for the tool's commands.
#pragma once

#include <string>

#include "dataset/ezivi_ravazez.h"
#include "store/record_store.h"

namespace ruduv::tool {

// Reads the whole file at `path` into `store`. A protected table is opened with
// the password of RUDUV_PASSWORD when it is set, else with the remembered
// passwords and the terminal prompt (passwords.h), and the store keeps the
// password that opened it; a plain table's store has none. Throws ERuduvError
// with the reader's text, std::system_error when the file cannot be read,
// ENotRegularFile (format/file_io.h) when the path names no regular file, or
// InputError when the memory runs out.
void LoadTableFile(const std::string& path, TRuduvCursor& store);

// Opens `dataset` on the table file at `path`, with the password as above. Its
// IndexFieldNames and SortOptions, set before, order the visible list.
void OpenTableDataset(const std::string& path, VEziviRavazez& dataset);

// Writes `store` to `path`, replacing the file safely.
void SaveTableFile(const std::string& path, const TRuduvCursor& store);

// True when the loaded table was protected (it has a password to be saved with).

inline bool IsProtected(const TRuduvCursor& store) {
  return !store.password.empty();
}

}  // namespace ruduv::tool
