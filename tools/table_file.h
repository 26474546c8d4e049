// Opening a table file for the tool's commands.
#pragma once

#include <string>

#include "store/record_store.h"

namespace ruduv::tool {

// Reads the whole file at `path` into `store`. A protected table is opened with
// the password of RUDUV_PASSWORD when it is set, else with the remembered
// passwords and the terminal prompt. Throws ERuduvError with the reader's text,
// or std::system_error when the file cannot be read.
void LoadTableFile(const std::string& path, TRuduvCursor& store);

// Writes `store` to `path`, replacing the file safely.
void SaveTableFile(const std::string& path, const TRuduvCursor& store);

// True when the loaded table was protected (it has a password to be saved with).
inline bool IsProtected(const TRuduvCursor& store) {
  return !store.password.empty();
}

}  // namespace ruduv::tool
