// Helpers of the record store's tests: table streams built byte by byte,
// stores made from description entries, and values set and read by field name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/byte_stream.h"
#include "format/sapphire.h"
#include "store/record_store.h"

namespace ruduv::testing {

// The description section of `entries` ("XXX.A 3", ...): each followed by
// 0x12, then 0x14.
std::string Section(const std::vector<std::string>& entries);

// A plain table stream: header with N, F = entries.size() and D, the section,
// then `body` as it stands.
std::vector<uint8_t> PlainStream(const std::vector<std::string>& entries, int32_t records,
                                 const std::vector<uint8_t>& body);

void PutInt32(std::vector<uint8_t>& out, int32_t value);
void PutText(std::vector<uint8_t>& out, std::string_view text);

struct LoadResult {
  bool ok = false;
  std::string error;
};

// Loads `bytes` into `store`, trying the store's password and then `extra`.
LoadResult Load(const std::vector<uint8_t>& bytes, TRuduvCursor& store,
                const std::vector<std::string>& extra = {});
// The same through a file, read as a table file is (LoadTableFile).
LoadResult LoadFile(const std::vector<uint8_t>& bytes, TRuduvCursor& store,
                    const std::vector<std::string>& extra = {});
// Writes the store and returns the bytes.
std::vector<uint8_t> Save(const TRuduvCursor& store);

// Gives an empty store the fields of `entries` by loading a table without
// records.
void MakeFields(TRuduvCursor& store, const std::vector<std::string>& entries);

// Values of one record data block, by field name.
class Values {
 public:
  Values(TRuduvCursor& store, uint8_t* data) : store_(store), data_(data) {}

  // Integers, Booleans (0 or -1), Date, Time, AutoInc.
  Values& Int(std::string_view name, int64_t value);
  Values& Real(std::string_view name, double value);
  // SmallStr, String, or the bytes of a BLOB-family value.
  Values& Text(std::string_view name, std::string_view text);

  int64_t Int(std::string_view name) const;
  double Real(std::string_view name) const;
  // The text of a SmallStr or String, the bytes of a BLOB; "<null>" when a
  // String or BLOB holds no reference.
  std::string Text(std::string_view name) const;

 private:
  uint8_t* Slot(std::string_view name, const TRuduvField** field) const;

  TRuduvCursor& store_;
  uint8_t* data_;
};

// A heap record data block of `store` that frees itself.
class Buffer {
 public:
  explicit Buffer(TRuduvCursor& store) : store_(store), data_(store.NewRecordData()) {}
  ~Buffer() { store_.DeleteRecordData(data_); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  uint8_t* data() const { return data_; }
  Values values() const { return Values(store_, data_); }

 private:
  TRuduvCursor& store_;
  uint8_t* data_;
};

// Appends a new record with the given SmallStr/String value of `name`.
TRecordEntry* Insert(TRuduvCursor& store, std::string_view name, std::string_view text);

}  // namespace ruduv::testing
