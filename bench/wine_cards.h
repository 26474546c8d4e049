// A seeded generator of realistic wine cards: the eleven fields of the wine
// table, Italian names and notes of realistic lengths, some empty fields, and
// notes of up to a few hundred characters. The same seed gives the same cards
// on every machine. Texts are Windows-1252 bytes, as the engine keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/ezivi_ravazez.h"
#include "format/field_def.h"

namespace talvesco::bench {

// The seed of every benchmark's cards, so that their figures compare.
inline constexpr uint64_t kBenchSeed = 20261212;

// The fields of the wine table, in the order the generated files hold them.
enum WineField {
  kVino,
  kTipologia,
  kFlag,
  kNozioni,
  kVitigno,
  kProvincia,
  kAnniDiIn,
  kProfumo,
  kSapore,
  kTenoreAlc,
  kTemperatur,
  kWineFieldCount
};

// Name, data type and size of each field, as a new wine table declares them.
const std::vector<ruduv::TFieldDef>& WineFieldDefs();

struct WineCard {
  std::string values[kWineFieldCount];
};

class WineCardGenerator {
 public:
  explicit WineCardGenerator(uint64_t seed) : state_(seed) {}
  WineCard Next();

 private:
  uint64_t Random();
  size_t Below(size_t n) { return static_cast<size_t>(Random() % n); }
  const char* Pick(const std::vector<const char*>& words) { return words[Below(words.size())]; }
  bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }

  uint64_t state_;
};

// The plain table stream of `count` generated cards.
std::vector<uint8_t> WineTableStream(uint64_t seed, size_t count);

// A dataset named "Table1" open on `count` cards of kBenchSeed in the index
// order `indexFieldNames`, with the it_IT locale current.
std::unique_ptr<ruduv::VEziviRavazez> OpenWineTable(size_t count,
                                                    const std::string& indexFieldNames = {});

}  // namespace talvesco::bench
