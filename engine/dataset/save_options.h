// TRuduvSaveOptions: how a table component writes its table file.
#pragma once

#include <cstdint>

#include "dataset/option_set.h"

namespace ruduv {

enum TRuduvSaveOption : uint8_t {
  savAutoBackup = 0,   // the file's previous content is kept beside it, as ".~d"
  savSlowMode = 1,     // the stream goes to the file in small pieces, not gathered into large writes
  savSortOnIndex = 2,  // the store is put in the order of IndexFieldNames first
};

using TRuduvSaveOptions = TOptionSet<TRuduvSaveOption>;

}  // namespace ruduv
