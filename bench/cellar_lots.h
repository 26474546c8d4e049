// Seeded cellars for the benchmarks: the plain table streams of lots in the
// cellar's fields (cellar_tables.h) and of tastings, with a fixed seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvesco::bench {

// Gives the VINO of a lot or tasting from a number below 1,000,000.
using TWineName = std::function<std::string(int number)>;

// `count` lots: a wine, a vintage of 2005-2023, a size, 1 to 24 bottles, a
// place, a price, a purchase date, a supplier and a drinking window; no label
// and no notes.
std::vector<uint8_t> LotTableStream(size_t count, const TWineName& wine);

// `count` tastings: a wine, a vintage, a day of 2015-2025, a vote of 60-100
// for four in five, an occasion; no notes.
std::vector<uint8_t> TastingTableStream(size_t count, const TWineName& wine);

}  // namespace talvesco::bench
