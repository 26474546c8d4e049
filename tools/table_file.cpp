#include "table_file.h"

#include <cstdlib>

#include "dataset/session.h"
#include "errors.h"
#include "format/file_io.h"
#include "store/table_reader.h"
#include "store/table_writer.h"

namespace ruduv::tool {

std::string PasswordFromEnvironment() {
  const char* password = std::getenv("RUDUV_PASSWORD");
  return password ? password : "";
}

void LoadTableFile(const std::string& path, TRuduvCursor& store) {
  store.password = PasswordFromEnvironment();
  std::string error;
  TRuduvSession& session = Session();
  const bool loaded = ruduv::LoadTableFile(
      ReadTableFile(path), store, session.Cipher(),
      [&session](uint8_t(&block)[kCheckBlockSize], std::string& password) {
        return session.ResolvePassword(block, password);
      },
      error);
  if (!loaded) throw ERuduvError(error);
}

void OpenTableDataset(const std::string& path, VEziviRavazez& dataset) {
  TMemoryStream stream(ReadWholeFile(path));
  dataset.OpenFromStream(stream, PasswordFromEnvironment());
}

void SaveTableFile(const std::string& path, const TRuduvCursor& store) {
  TMemoryStream stream;
  WriteTableStream(stream, store, Session().Cipher());
  ReplaceFile(path, stream.Bytes());
}

}  // namespace ruduv::tool
