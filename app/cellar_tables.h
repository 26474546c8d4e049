// The cellar's two tables beside the catalogue, in its folder and protected
// with its password: cantina.d, one record per lot (bottles of one wine, one
// vintage, one size, in one place), and assaggi.d, one record per bottle
// opened or wine tasted. Both name their wine by the card's VINO. Their fields
// are documented in docs/TABLES.md.
#pragma once

#include <string>

#include "table_description.h"

namespace talvesco {

inline constexpr const char* kCellarTableFile = "cantina.d";
inline constexpr const char* kTastingsTableFile = "assaggi.d";

const TTableDescription& CellarLot();
const TTableDescription& Tasting();
// The lots of every wine at once ("Tutta la cantina", Table4): the lot's
// fields, the wine's name first among the columns, a find box over the
// wine, the place and the supplier.
const TTableDescription& AllLots();

// Writes whichever of the cellar's two table files the catalogue's folder
// `directory` (ending with "/") lacks, new and empty, protected with
// `password`; a file there is never written over. True when it wrote one.
bool CreateMissingCellarTables(const std::string& directory, const std::string& password);

}  // namespace talvesco
