// How the cellar shows a vintage and a bottle size: a wine without a vintage
// (ANNATA 0, which the table file keeps as no value) is "s.a.", a size in
// millilitres is shown in litres ("0,75 l", "1,5 l"). Editing shows the
// stored numbers.
#pragma once

#include <cstdint>
#include <string>

#include "data/dataset.h"

namespace talvesco {

std::string VintageText(int64_t vintage);
std::string BottleSizeText(int64_t millilitres);

// The ANNATA and FORMATO fields of `dataSet` (those it has) show their values
// so; a size of 0 (none yet) shows nothing.
void ShowLotTexts(ruduv::TDataSet& dataSet);

}  // namespace talvesco
