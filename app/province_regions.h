// Italy's regions and the provinces and metropolitan cities that make them up,
// and which regions a free text (a card's PROVINCIA) names through them.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace talvesco {

struct TProvince {
  std::string_view Name;  // as the State names it
  int Region;             // index into ItalianRegions()
};

// The twenty regions in the State's statistical order, north to south.
const std::vector<std::string_view>& ItalianRegions();
// Every current province and metropolitan city with its region.
const std::vector<TProvince>& ItalianProvinces();

// The regions (indices into ItalianRegions()) whose provinces the UTF-8 text
// names, each once. Names are found as whole words, ignoring case, accents,
// hyphens and apostrophes ("forli cesena", "L’Aquila"); common short and past
// names are known too ("Reggio Emilia", "Monza", "Sud Sardegna").
std::set<int> RegionsNamedIn(std::string_view text);

}  // namespace talvesco
