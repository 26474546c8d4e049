#include "table_file.h"

#include <new>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "passwords.h"
#include "store/table_reader.h"
#include "store/table_writer.h"
#include "tool.h"

namespace ruduv::tool {

namespace {

// Runs `read` on the table file at `path`; running out of memory is reported as
// that, naming the file: a sound table may be too large for the machine.
template <typename Read>
void ReadTable(const std::string& path, Read read) {
  try {
    read();
  } catch (const std::bad_alloc&) {
    throw InputError(Format(msg::kNotEnoughMemory, {path}));
  }
}

}  // namespace

void LoadTableFile(const std::string& path, TRuduvCursor& store) {
  OfferTablePassword();
  ReadTable(path, [&] {
    std::string error;
    TRuduvSession& session = Session();
    const bool loaded = ruduv::LoadTableFile(
        ReadTableFile(path), store, session.Cipher(),
        [&session](uint8_t(&block)[kCheckBlockSize], std::string& password) {
          return session.ResolvePassword(block, password);
        },
        error);
    if (!loaded) throw ERuduvError(error);
  });
}

void OpenTableDataset(const std::string& path, VEziviRavazez& dataset) {
  OfferTablePassword();
  ReadTable(path, [&] {
    TMemoryStream stream(ReadWholeFile(path));
    dataset.OpenFromStream(stream);
  });
}

void SaveTableFile(const std::string& path, const TRuduvCursor& store) {
  TMemoryStream stream;
  WriteTableStream(stream, store, Session().Cipher());
  ReplaceFile(path, stream.Bytes());
}

}  // namespace ruduv::tool
