// TFilterOptions: the set of options of a dataset's filter.
#pragma once

#include <cstdint>

#include "dataset/option_set.h"

namespace ruduv {

enum TFilterOption : uint8_t {
  // Text comparisons of the Filter expression use the locale's collation
  // ignoring case (LIKE ignores case anyway).
  foCaseInsensitive = 0,
  // A member of the framework's set that window layouts may store; the engine
  // does not read it.
  foNoPartialCompare = 1,
};

using TFilterOptions = TOptionSet<TFilterOption>;

}  // namespace ruduv
