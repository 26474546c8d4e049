// Reading a table stream into the record store.
//
// Layout (offsets from the first byte; h = 5 plain, 45 protected; numbers
// little-endian):
//   0     4   total length (written, never read)
//   4     1   kind: 'S' plain, 'P' protected, 'E' an error text follows
//   5     40  'P' only: the password check block (password_check.h)
//   h     4   record count N
//   h+4   4   field count F, and the number of length bytes of every record
//   h+8   4   description length D
//   h+12  D   description section: F entries "QUALIFIER.NAME L[digits]", each
//             followed by 0x12, then one 0x14
//   ...       body: an optional comment block ('*', int16 length, text), then
//             N records of F length bytes followed by the non-empty values.
//             A protected table's whole body is enciphered with the GUID text
//             of its check block as key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "format/byte_stream.h"
#include "format/file_identity.h"
#include "format/password_check.h"
#include "format/sapphire.h"
#include "store/big_block.h"
#include "store/record_store.h"

namespace ruduv {

// Finds the password that opens a protected table: given the check block as
// stored and the table's password, it tries candidates with TryPassword; on
// success the block holds its deciphered form and `password` the candidate.
using TPasswordResolver =
    std::function<bool(uint8_t (&block)[kCheckBlockSize], std::string& password)>;

// Reads the table stream that starts at the stream's position into `store`
// (which must be empty): its descriptors, description section, comment and
// records. The store's password, partialOpen, OnAcceptRecord and OnProgress say
// how; a protected body is deciphered in place. Returns true on success;
// `error` then holds the text that a partial open shows as a warning (or is
// empty). On failure `error` holds the reason and the store is cleared,
// descriptors included. The stream is left after the last byte read.
// std::bad_alloc (a sound table too large for the memory there is) and the
// exceptions of the store's hooks and the resolver pass through, the store
// cleared as on failure.
bool LoadTableStream(TMemoryStream& stream, TRuduvCursor& store, TSapphire& cipher,
                     const TPasswordResolver& resolvePassword, std::string& error);

// A table file's bytes, read whole into one block.
struct TTableFileBytes {
  TBigBlock block;
  size_t size = 0;
  TFileIdentity identity;  // the file's as it was opened
};
// The file system's std::system_error when the file cannot be read.
TTableFileBytes ReadTableFile(const std::string& path);
// Reads the table stream of a file as LoadTableStream reads a stream. The
// loaded values take the place of the bytes they were read from, and the block
// becomes the store's, so the store takes little more memory than the file.
bool LoadTableFile(TTableFileBytes file, TRuduvCursor& store, TSapphire& cipher,
                   const TPasswordResolver& resolvePassword, std::string& error);

}  // namespace ruduv
