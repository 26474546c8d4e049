// The wine card: the wine table's fields, how the grid, the detail panel and
// the find box show them, and the fields that name a card in a list.
#pragma once

#include "table_description.h"

namespace talvesco {

const TTableDescription& WineCard();

}  // namespace talvesco
