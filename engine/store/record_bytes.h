// One record's values as the bytes a table stream holds them (layout in
// table_reader.h): F length bytes, one per field in descriptor order, then
// the data of every field whose length byte is not 0, in the same order. A
// number or a date is its slot's bytes (length 0 for a zero), a SmallStr its
// characters without the NUL, a String or a BLOB-family value a 32-bit length
// and then its bytes (length byte 4; none for an empty value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/record_store.h"

namespace ruduv {

// Appends a number as a stream holds it (little-endian), and bytes.
void PutInt32(std::vector<uint8_t>& out, int32_t value);
void PutBytes(std::vector<uint8_t>& out, const void* data, size_t count);

// Appends the values of the record data block `data` of `store`.
void PutRecordBytes(std::vector<uint8_t>& out, const uint8_t* data, const TRuduvCursor& store);

// Reads one record's bytes at `at` (no further than `end`) into `record`, a
// zero-filled record data block of `store`, its texts and byte blocks taken
// from the heap; `at` moves past them. False, `record` zero-filled again,
// when the bytes are not a record of this store (a length byte no field of
// its type has, a length out of range, bytes missing).
bool ReadRecordBytes(const uint8_t*& at, const uint8_t* end, const TRuduvCursor& store,
                     uint8_t* record);

}  // namespace ruduv
