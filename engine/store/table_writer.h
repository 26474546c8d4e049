// Writing the record store as a table stream (layout in table_reader.h).
#pragma once

#include <cstddef>

#include "format/byte_stream.h"
#include "format/sapphire.h"
#include "store/record_store.h"

namespace ruduv {

// Writes the whole table stream of `store` at the stream's position, which
// counts as offset 0: kind 'P' with a new check block and an enciphered body
// when the store has a password, else 'S'; the description section as read;
// the comment block when there is a comment; every record that is not deleted
// or purged, in store order, with only its non-empty values. Progress goes to
// the store's OnProgress. Returns the total length; the stream is left at
// the end of what was written.
size_t WriteTableStream(TStream& stream, const TRuduvCursor& store, TSapphire& cipher);

}  // namespace ruduv
