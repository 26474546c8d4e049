// TRuduvSortOptions: the set of options of a dataset's index order.
#pragma once

#include <cstdint>

#include "dataset/option_set.h"

namespace ruduv {

enum TRuduvSortOption : uint8_t {
  vsoCaseInsensitive = 0,  // texts compare by the locale's collation ignoring case
  vsoDescendSort = 1,      // every field of the order descends
};

using TRuduvSortOptions = TOptionSet<TRuduvSortOption>;

}  // namespace ruduv
