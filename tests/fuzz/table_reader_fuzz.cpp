// Loads any bytes as a table stream: the result is a table or an error text,
// never a crash, a hang or a read outside the stream. A table that loads is
// written back and read again, and must come back with the same fields,
// comment and records. The same bytes loaded as a file's are (the values
// taking the place of the bytes they were read from) give the same outcome.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "format/byte_stream.h"
#include "format/password_check.h"
#include "format/sapphire.h"
#include "fuzz_support.h"
#include "store/record_data.h"
#include "store/record_store.h"
#include "store/table_reader.h"
#include "store/table_writer.h"

namespace {

using namespace ruduv;

constexpr const char* kPassword = "CORVASINE";

using fuzz::Check;

// Protected tables open with kPassword alone.
TPasswordResolver Resolver(TSapphire& cipher) {
  return [&cipher](uint8_t(&block)[kCheckBlockSize], std::string& password) {
    if (!TryPassword(cipher, block, kPassword)) return false;
    password = kPassword;
    return true;
  };
}

bool Load(TMemoryStream& stream, TRuduvCursor& store, TSapphire& cipher, std::string& error) {
  return LoadTableStream(stream, store, cipher, Resolver(cipher), error);
}

void Append(std::string& out, const void* data, size_t size) {
  out += std::to_string(size) + ':';
  out.append(static_cast<const char*>(data), size);
}

// A record as its stream form says it: the values that are written, each in
// the form the writer gives it.
std::string WrittenForm(const TRuduvCursor& store, const uint8_t* data) {
  std::string out;
  for (int k = 0; k < store.FieldCount(); ++k) {
    const TRuduvField& field = *store.FieldAt(k);
    const uint8_t* slot = data + field.offset;
    switch (field.type) {
      case TFieldType::SmallStr:
        Append(out, slot, strnlen(reinterpret_cast<const char*>(slot), field.slotSize - 1u));
        break;
      case TFieldType::String: {
        const char* text = LoadText(slot);
        Append(out, text, text == nullptr ? 0 : std::strlen(text));
        break;
      }
      case TFieldType::Double:
      case TFieldType::Currency:
      case TFieldType::DateTime: {
        const double value = LoadSlot<double>(slot);
        const double written = value < 0.0 || value > 0.0 ? value : 0.0;
        Append(out, &written, sizeof written);
        break;
      }
      default:
        if (IsBlobType(field.type)) {
          const TBlobValue value = LoadBlob(slot);
          Append(out, value.data, value.Empty() ? 0 : static_cast<size_t>(value.length));
        } else {
          Append(out, slot, field.slotSize);
        }
    }
  }
  return out;
}

std::vector<std::string> Records(const TRuduvCursor& store) {
  std::vector<std::string> records;
  for (const TRecordEntry* entry : store.Entries())
    records.push_back(WrittenForm(store, entry->data));
  std::sort(records.begin(), records.end());
  return records;
}

void RoundTrip(const TRuduvCursor& first, TSapphire& cipher) {
  TMemoryStream written;
  const size_t length = WriteTableStream(written, first, cipher);
  Check(length == written.Size(), "length");
  written.Seek(0);
  TRuduvCursor second;
  std::string error;
  Check(Load(written, second, cipher, error), "written table does not load");
  Check(error.empty(), "written table loads with a message");
  Check(second.password == first.password, "password");
  Check(second.descriptionSection == first.descriptionSection, "description section");
  Check(second.FieldCount() == first.FieldCount(), "field count");
  for (int k = 0; k < first.FieldCount(); ++k) {
    const TRuduvField& a = *first.FieldAt(k);
    const TRuduvField& b = *second.FieldAt(k);
    Check(a.name == b.name && a.qualifier == b.qualifier && a.type == b.type &&
              a.declaredSize == b.declaredSize && a.offset == b.offset,
          "descriptor");
  }
  Check(second.comment == first.comment.substr(0, 32767), "comment");
  Check(Records(second) == Records(first), "records");
}

// The bytes loaded in place, as a table file's are: the same outcome, the
// same message and the same records as `first`.
void LoadInPlace(const uint8_t* data, size_t size, bool partial, bool loaded,
                 const std::string& error, const TRuduvCursor& first, TSapphire& cipher) {
  TTableFileBytes file;
  file.block = TBigBlock(std::max<size_t>(size, 1));
  file.size = size;
  std::memcpy(file.block.Data(), data, size);
  TRuduvCursor store;
  store.partialOpen = partial;
  std::string inPlaceError;
  Check(LoadTableFile(std::move(file), store, cipher, Resolver(cipher), inPlaceError) == loaded,
        "in place: outcome");
  Check(inPlaceError == error, "in place: message");
  if (loaded) Check(Records(store) == Records(first), "in place: records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSapphire cipher;
  for (bool partial : {false, true}) {
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    TRuduvCursor store;
    store.partialOpen = partial;
    std::string error;
    const bool loaded = Load(stream, store, cipher, error);
    if (loaded) RoundTrip(store, cipher);
    Check(stream.Position() <= stream.Size(), "stream position");
    LoadInPlace(data, size, partial, loaded, error, store, cipher);
  }
  return 0;
}
