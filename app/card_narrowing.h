// The cards that a chosen bar of the statistics stands for: a test of the card
// a filter pass has under test, with the words that say what it keeps.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ruduv {
class TDataSet;
class VEziviRavazez;
}  // namespace ruduv

namespace talvesco {

struct TCardNarrowing {
  std::string Words;  // UTF-8: "regione Piemonte"
  std::function<bool(const ruduv::TDataSet& cards)> Accepts;
};

// The cards whose PROVINCIA names the region (an index into ItalianRegions()),
// or, for ItalianRegions().size(), none ("Altro").
TCardNarrowing RegionNarrowing(size_t region);
// The cards whose first grape has the GrapeKey `key`, or, for an empty key,
// those whose first grape is none of `others` ("Altri"; a VITIGNO naming no
// grape is counted nowhere, so kept nowhere).
TCardNarrowing GrapeNarrowing(std::string words, std::string key,
                              std::vector<std::string> others = {});
// The cards whose VINO is one of `wines` (as stored).
TCardNarrowing WineNarrowing(std::string words, std::unordered_set<std::string> wines);

// The VINO of every record of `records` (in its visible list) for which
// `test`, reading the record's fields, holds.
std::unordered_set<std::string> WinesWhere(ruduv::VEziviRavazez& records,
                                           const std::function<bool()>& test);

}  // namespace talvesco
