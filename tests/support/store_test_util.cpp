/*
 * Builds the record store's test inputs and reads back their results. PlainStream frames a
 * description section and a body into a table stream. Load and LoadFile feed bytes to the engine's
 * reader with a resolver that tries candidate passwords, and Save writes a store back to bytes.
 * Values sets and reads one record data block by field name, and MakeFields and Insert combine
 * these to give a store fields and records. A global test environment keeps the Italian locale
 * current around every test of a binary that links this file.
 */
#include "support/store_test_util.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "format/file_io.h"
#include "format/password_check.h"
#include "store/record_data.h"
#include "store/table_reader.h"
#include "store/table_writer.h"
#include "support/test_support.h"

namespace ruduv::testing {
namespace {

// Every test of the store runs under the Italian locale (field names are
// looked up with its upper-casing) unless it sets another.
class ItalianLocale : public ::testing::Environment {
 public:
  // Runs once before the first test and once after the last, so a test that needs another locale
  // sets its own ScopedLocale on top and ends it first.
  void SetUp() override { locale_ = std::make_unique<ScopedLocale>("it_IT"); }
  void TearDown() override { locale_.reset(); }

 private:
  std::unique_ptr<ScopedLocale> locale_;
};

// Registering at static initialisation installs the environment; gtest takes ownership of the
// object, and the returned pointer is never read.
[[maybe_unused]] ::testing::Environment* const kItalianLocale =
    ::testing::AddGlobalTestEnvironment(new ItalianLocale);

}  // namespace

// Each entry gets 0x12 after it, and 0x14 ends the whole: {"XXX.A 3"} gives "XXX.A 3\x12\x14", and
// an empty list gives "\x14" alone.
std::string Section(const std::vector<std::string>& entries) {
  std::string section;
  for (const std::string& entry : entries) section += entry + '\x12';
  return section + '\x14';
}

// Little-endian, lowest byte first: 1 gives 01 00 00 00, and -1 gives four 0xFF bytes.
void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

void PutText(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> PlainStream(const std::vector<std::string>& entries, int32_t records,
                                 const std::vector<uint8_t>& body) {
  const std::string section = Section(entries);
  std::vector<uint8_t> out;
  // The first int32 is the total length, itself included: 4 bytes of length, 1 for 'S' and three
  // more int32s make 17. With no entries and no body the section is "\x14", so the length is 18.
  PutInt32(out, static_cast<int32_t>(17 + section.size() + body.size()));
  out.push_back('S');
  PutInt32(out, records);
  PutInt32(out, static_cast<int32_t>(entries.size()));
  PutInt32(out, static_cast<int32_t>(section.size()));
  PutText(out, section);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

namespace {

LoadResult LoadWith(TRuduvCursor& store, const std::vector<std::string>& extra,
                    const std::function<bool(TRuduvCursor&, TSapphire&, const TPasswordResolver&,
                                             std::string&)>& load) {
  TSapphire cipher;
  // Tries the password it is handed first, unless it is empty, then each extra candidate in order.
  // On a match the candidate is written back into `password`, so the caller sees which one opened
  // the table.
  const TPasswordResolver resolve = [&](uint8_t(&block)[kCheckBlockSize], std::string& password) {
    if (!password.empty() && TryPassword(cipher, block, password)) return true;
    for (const std::string& candidate : extra) {
      if (TryPassword(cipher, block, candidate)) {
        password = candidate;
        return true;
      }
    }
    return false;
  };
  LoadResult result;
  // `ok` is the loader's return value; `error` is whatever text the loader wrote into it.
  result.ok = load(store, cipher, resolve, result.error);
  return result;
}

}  // namespace

LoadResult Load(const std::vector<uint8_t>& bytes, TRuduvCursor& store,
                const std::vector<std::string>& extra) {
  TMemoryStream stream(bytes);
  return LoadWith(store, extra,
                  [&](TRuduvCursor& s, TSapphire& c, const TPasswordResolver& r, std::string& e) {
                    return LoadTableStream(stream, s, c, r, e);
                  });
}

LoadResult LoadFile(const std::vector<uint8_t>& bytes, TRuduvCursor& store,
                    const std::vector<std::string>& extra) {
  // The process id in the name keeps concurrent test binaries apart. The file is removed as soon
  // as its bytes are read, before loading, so a failing load leaves nothing behind.
  const std::string path = std::filesystem::temp_directory_path() /
                           ("ruduv_load_file_" + std::to_string(::getpid()) + ".d");
  ReplaceFile(path, bytes);
  TTableFileBytes file = ReadTableFile(path);
  std::filesystem::remove(path);
  return LoadWith(store, extra,
                  [&](TRuduvCursor& s, TSapphire& c, const TPasswordResolver& r, std::string& e) {
                    return LoadTableFile(std::move(file), s, c, r, e);
                  });
}

std::vector<uint8_t> Save(const TRuduvCursor& store) {
  TMemoryStream stream;
  TSapphire cipher;
  WriteTableStream(stream, store, cipher);
  return stream.Bytes();
}

void MakeFields(TRuduvCursor& store, const std::vector<std::string>& entries) {
  // Uses zero records and an empty body. ASSERT_TRUE returns from this helper only, not from the
  // calling test.
  const LoadResult result = Load(PlainStream(entries, 0, {}), store);
  ASSERT_TRUE(result.ok) << result.error;
}

// Throws std::invalid_argument for an unknown name; otherwise the slot is the data block plus the
// field's offset.
uint8_t* Values::Slot(std::string_view name, const TRuduvField** field) const {
  *field = store_.DescriptorByName(name);
  if (*field == nullptr) throw std::invalid_argument("no field " + std::string(name));
  return data_ + (*field)->offset;
}

Values& Values::Int(std::string_view name, int64_t value) {
  const TRuduvField* field;
  uint8_t* slot = Slot(name, &field);
  // A 2-byte slot takes the value as int16 and every other slot as int32, so 70000 in a 2-byte
  // slot wraps to 4464.
  if (field->slotSize == 2)
    StoreSlot(slot, static_cast<int16_t>(value));
  else
    StoreSlot(slot, static_cast<int32_t>(value));
  return *this;
}

Values& Values::Real(std::string_view name, double value) {
  const TRuduvField* field;
  StoreSlot(Slot(name, &field), value);
  return *this;
}

Values& Values::Text(std::string_view name, std::string_view text) {
  const TRuduvField* field;
  uint8_t* slot = Slot(name, &field);
  // The slot is zeroed, then at most slotSize-1 bytes are copied, so the last byte stays 0: a
  // 10-byte slot keeps 9 characters.
  if (field->type == TFieldType::SmallStr) {
    std::memset(slot, 0, field->slotSize);
    std::memcpy(slot, text.data(), std::min<size_t>(text.size(), field->slotSize - 1u));
  } else if (field->type == TFieldType::String) {
    // Releases the old value, then allocates a NUL-terminated copy from the store and puts its
    // pointer in the slot.
    store_.ReleaseValue(LoadText(slot));
    char* copy = store_.AllocValue(text.size() + 1);
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    StoreText(slot, copy);
  } else {
    // Every other type is handled as a BLOB: the bytes are copied without a terminator and stored
    // with their length.
    store_.ReleaseValue(LoadBlob(slot).data);
    auto* copy = reinterpret_cast<uint8_t*>(store_.AllocValue(text.size()));
    std::memcpy(copy, text.data(), text.size());
    StoreBlob(slot, TBlobValue{copy, static_cast<int32_t>(text.size())});
  }
  return *this;
}

int64_t Values::Int(std::string_view name) const {
  const TRuduvField* field;
  const uint8_t* slot = Slot(name, &field);
  // Uses the same width rule as the setter; a 2-byte value is sign-extended.
  return field->slotSize == 2 ? LoadSlot<int16_t>(slot) : LoadSlot<int32_t>(slot);
}

double Values::Real(std::string_view name) const {
  const TRuduvField* field;
  return LoadSlot<double>(Slot(name, &field));
}

std::string Values::Text(std::string_view name) const {
  const TRuduvField* field;
  const uint8_t* slot = Slot(name, &field);
  if (field->type == TFieldType::SmallStr) {
    const auto* text = reinterpret_cast<const char*>(slot);
    // strnlen bounds the read by the slot, so text without a terminator still gives at most
    // slotSize characters.
    return std::string(text, strnlen(text, field->slotSize));
  }
  if (field->type == TFieldType::String) {
    const char* text = LoadText(slot);
    return text == nullptr ? "<null>" : text;
  }
  const TBlobValue value = LoadBlob(slot);
  if (value.data == nullptr) return "<null>";
  // A negative stored length reads as empty.
  return std::string(reinterpret_cast<const char*>(value.data),
                     static_cast<size_t>(std::max(value.length, 0)));
}

TRecordEntry* Insert(TRuduvCursor& store, std::string_view name, std::string_view text) {
  Buffer buffer(store);
  buffer.values().Text(name, text);
  std::string reason;
  TRecordEntry* entry = nullptr;
  // EXPECT_TRUE records a failure but goes on, returning whatever entry StoreRecord left, or
  // nullptr if it set none.
  EXPECT_TRUE(store.StoreRecord(buffer.data(), nullptr, reason, &entry)) << reason;
  return entry;
}

}  // namespace ruduv::testing
