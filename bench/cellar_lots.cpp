/*
 * Builds table streams for the benchmarks with fixed-seed random lots and tastings. Head writes a
 * size placeholder, the 'S' mark, the record and field counts, and the field descriptions. Each
 * record then writes its lengths row and its values, and Finish stores the total size in the first
 * four bytes. Since every value comes from one TRandom in a fixed order, reordering any Below call
 * changes every value that follows it.
 */
#include "cellar_lots.h"

#include "cellar_tables.h"
#include "data/field_defs.h"
#include "format/field_type.h"
#include "format/new_table.h"
#include "locale/calendar.h"
#include "wine_cards.h"

namespace talvesco::bench {

namespace {

using namespace ruduv;

// Values are written low byte first.
void PutInt16(std::vector<uint8_t>& out, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

// Text is written as a 32-bit length followed by its bytes.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  PutInt32(out, static_cast<int32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// A table stream's head for `count` records in the described fields; the
// total size is put in when the records are there (Finish).
std::vector<uint8_t> Head(const TTableDescription& described, size_t count, size_t perRecord) {
  TFieldDefs definitions;
  DefineFields(described, definitions);
  std::string section;
  for (const TFieldDef& def : definitions.Items()) {
    section += DescriptionEntry(def.Name, EngineTypeOf(def.Type, def.Size), def.Size);
    section += static_cast<char>(kEntrySeparator);
  }
  section += static_cast<char>(kSectionEnd);
  std::vector<uint8_t> out;
  // The head takes 17 bytes: the 4-byte size, the 'S', and three 32-bit counts. perRecord is only
  // an estimate used for the reservation.
  out.reserve(17 + section.size() + count * perRecord);
  // This is the total size, left at zero until Finish writes it.
  PutInt32(out, 0);
  out.push_back('S');
  PutInt32(out, static_cast<int32_t>(count));
  PutInt32(out, static_cast<int32_t>(definitions.Items().size()));
  PutInt32(out, static_cast<int32_t>(section.size()));
  out.insert(out.end(), section.begin(), section.end());
  return out;
}

void Finish(std::vector<uint8_t>& out) {
  const auto total = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(total >> (8 * i));
}

struct TRandom {
  uint64_t state = kBenchSeed;
  int Below(uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The higher state bits are used, reduced modulo n, which gives a value in [0, n).
    return static_cast<int>((state >> 33) % n);
  }
};

}  // namespace

std::vector<uint8_t> LotTableStream(size_t count, const TWineName& wine) {
  std::vector<uint8_t> out = Head(CellarLot(), count, 110);
  TRandom random;
  for (size_t n = 0; n < count; ++n) {
    // The vintage is 2005 to 2023. The lots' drinking windows below count from it: for 2010,
    // BERE_DAL falls in 2012 to 2015 and BERE_ENTRO in 2018 to 2029.
    const int vintage = 2005 + random.Below(19);
    // VINO, ANNATA, FORMATO, QUANTITA, POSIZIONE, PREZZO, ACQUISTO,
    // FORNITORE, BERE_DAL, BERE_ENTRO, ETICHETTA, NOTE.
    const uint8_t lengths[] = {4, 2, 2, 2, 4, 8, 4, 4, 2, 2, 0, 0};
    out.insert(out.end(), lengths, lengths + sizeof lengths);
    PutText(out, wine(random.Below(1'000'000)));
    PutInt16(out, static_cast<int16_t>(vintage));
    // One lot in four gets 1500 in FORMATO, and the rest get 750.
    PutInt16(out, static_cast<int16_t>(random.Below(4) == 0 ? 1500 : 750));
    PutInt16(out, static_cast<int16_t>(1 + random.Below(24)));
    PutText(out, "Scaffale " + std::to_string(1 + random.Below(40)) + ", ripiano " +
                     std::to_string(1 + random.Below(8)));
    // The price runs from 6.00 to 95.99 and is written as the double's own bytes.
    const double price = 6 + random.Below(9000) / 100.0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&price);
    out.insert(out.end(), bytes, bytes + sizeof price);
    PutInt32(out, 735000 + random.Below(6000));  // a day of the 2010s
    PutText(out, "Enoteca " + std::to_string(random.Below(500)));
    PutInt16(out, static_cast<int16_t>(vintage + 2 + random.Below(4)));
    PutInt16(out, static_cast<int16_t>(vintage + 8 + random.Below(12)));
  }
  Finish(out);
  return out;
}

std::vector<uint8_t> TastingTableStream(size_t count, const TWineName& wine) {
  std::vector<uint8_t> out = Head(Tasting(), count, 70);
  TRandom random;
  const int32_t first = DayNumber(2015, 1, 1);
  for (size_t n = 0; n < count; ++n) {
    // Four tastings in five are voted. An unvoted one gives VOTO the length 0 and writes no VOTO
    // bytes.
    const bool voted = random.Below(5) != 0;
    // VINO, ANNATA, DATA, VOTO, OCCASIONE, NOTE.
    const uint8_t lengths[] = {4, 2, 4, static_cast<uint8_t>(voted ? 2 : 0), 4, 0};
    out.insert(out.end(), lengths, lengths + sizeof lengths);
    PutText(out, wine(random.Below(1'000'000)));
    PutInt16(out, static_cast<int16_t>(2005 + random.Below(19)));
    // The date falls within 4,015 days of 1 January 2015.
    PutInt32(out, first + random.Below(11 * 365));
    // Votes run from 60 to 100.
    if (voted) PutInt16(out, static_cast<int16_t>(60 + random.Below(41)));
    PutText(out, "Cena " + std::to_string(random.Below(100)));
  }
  Finish(out);
  return out;
}

}  // namespace talvesco::bench
