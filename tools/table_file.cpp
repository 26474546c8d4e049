#include "table_file.h"

#include "dataset/session.h"
#include "errors.h"
#include "format/file_io.h"
#include "passwords.h"
#include "store/table_reader.h"
#include "store/table_writer.h"

namespace ruduv::tool {

void LoadTableFile(const std::string& path, TRuduvCursor& store) {
  TMemoryStream stream(ReadWholeFile(path));
  store.password = TablePassword();
  std::string error;
  TRuduvSession& session = Session();
  const bool loaded = LoadTableStream(
      stream, store, session.Cipher(),
      [&session](uint8_t(&block)[kCheckBlockSize], std::string& password) {
        return session.ResolvePassword(block, password);
      },
      error);
  if (!loaded) throw ERuduvError(error);
}

void OpenTableDataset(const std::string& path, VEziviRavazez& dataset) {
  TMemoryStream stream(ReadWholeFile(path));
  dataset.OpenFromStream(stream, TablePassword());
}

void SaveTableFile(const std::string& path, const TRuduvCursor& store) {
  TMemoryStream stream;
  WriteTableStream(stream, store, Session().Cipher());
  ReplaceFile(path, stream.Bytes());
}

}  // namespace ruduv::tool
