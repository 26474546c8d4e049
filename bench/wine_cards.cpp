/*
 * Builds reproducible synthetic wine-tasting records and packs them into a binary table stream for
 * benchmarks. WineCardGenerator combines entries from the fixed word lists below, drawing from a
 * splitmix64 state that is seeded at construction. WineTableStream writes a header, a
 * field-description section derived from WineFieldDefs, and then one length-prefixed record per
 * card, patching the total size in at the end. OpenWineTable switches to the Italian locale,
 * builds that stream from kBenchSeed and loads it into a VEziviRavazez named Table1.
 */
#include "wine_cards.h"

#include <cstring>

#include "format/field_type.h"
#include "format/new_table.h"
#include "locale/locale.h"

namespace talvesco::bench {
namespace {

using Words = std::vector<const char*>;

// Next combines these word lists into field values; each entry is a string literal held by
// pointer, so the lists own no string memory.
const Words kDenominations = {"Barolo",
                              "Barbaresco",
                              "Chianti Classico",
                              "Brunello di Montalcino",
                              "Amarone della Valpolicella",
                              "Valpolicella Ripasso",
                              "Montepulciano d'Abruzzo",
                              "Nero d'Avola",
                              "Primitivo di Manduria",
                              "Aglianico del Vulture",
                              "Taurasi",
                              "Sagrantino di Montefalco",
                              "Vino Nobile di Montepulciano",
                              "Barbera d'Asti",
                              "Dolcetto d'Alba",
                              "Lambrusco di Sorbara",
                              "Soave Classico",
                              "Verdicchio dei Castelli di Jesi",
                              "Vermentino di Gallura",
                              "Fiano di Avellino",
                              "Greco di Tufo",
                              "Gavi",
                              "Franciacorta",
                              "Prosecco Superiore",
                              "Lugana",
                              "Etna Rosso",
                              "Cannonau di Sardegna",
                              "Teroldego Rotaliano",
                              "Lagrein",
                              "Sforzato di Valtellina",
                              "Rosso di Montalcino",
                              "Morellino di Scansano",
                              "Bolgheri Rosso",
                              "Cerasuolo di Vittoria",
                              "Falanghina del Sannio",
                              "Pecorino",
                              "Trebbiano d'Abruzzo",
                              "Refosco dal Peduncolo Rosso",
                              "Ribolla Gialla",
                              "Moscato d'Asti",
                              "Passito di Pantelleria",
                              "Recioto della Valpolicella"};
// The leading empty entries let a picked qualifier add nothing, and the non-empty ones carry their
// own leading space so plain concatenation in Next spaces them correctly.
const Words kQualifiers = {"",
                           "",
                           "",
                           " Riserva",
                           " Superiore",
                           " Classico",
                           " Vigna Vecchia",
                           " Cru",
                           " Selezione",
                           " Gran Selezione",
                           " Bricco",
                           " Sor\xEC"};
// As with the qualifiers, the empty entries allow a name with no place, and the other entries
// start with a space so they join directly after the qualifier.
const Words kPlaces = {"",
                       "",
                       "",
                       " Monforte",
                       " La Morra",
                       " Castiglione",
                       " Serralunga",
                       " San Casciano",
                       " Radda",
                       " Gaiole",
                       " Negrar",
                       " Fumane",
                       " Montalcino",
                       " Ca' Rossa",
                       " Poggio Alto",
                       " Pian del Vescovo",
                       " Colle Verde"};
const Words kGrapes = {"Nebbiolo",
                       "Sangiovese",
                       "Corvina, Rondinella e Molinara",
                       "Montepulciano",
                       "Nero d'Avola",
                       "Primitivo",
                       "Aglianico",
                       "Sagrantino",
                       "Barbera",
                       "Dolcetto",
                       "Lambrusco",
                       "Garganega",
                       "Verdicchio",
                       "Vermentino",
                       "Fiano",
                       "Greco",
                       "Cortese",
                       "Chardonnay e Pinot Nero",
                       "Glera",
                       "Turbiana",
                       "Nerello Mascalese",
                       "Cannonau",
                       "Teroldego",
                       "Lagrein",
                       "Refosco",
                       "Ribolla Gialla",
                       "Moscato Bianco",
                       "Zibibbo",
                       "Falanghina",
                       "Pecorino",
                       "Trebbiano",
                       "Sangiovese e Merlot"};
const Words kProvinces = {
    "Cuneo",   "Asti",    "Alessandria", "Siena",   "Firenze", "Grosseto", "Livorno",   "Verona",
    "Vicenza", "Treviso", "Brescia",     "Sondrio", "Trento",  "Bolzano",  "Udine",     "Gorizia",
    "Modena",  "Ancona",  "Perugia",     "Chieti",  "Teramo",  "Avellino", "Benevento", "Potenza",
    "Taranto", "Ragusa",  "Catania",     "Trapani", "Sassari", "Nuoro",    "Pescara",   "Macerata"};
const Words kColours = {"Rosso rubino",      "Rosso granato",        "Rosso porpora",
                        "Giallo paglierino", "Giallo dorato",        "Rosa cerasuolo",
                        "Ambrato",           "Rosso rubino intenso", "Giallo verdolino"};
const Words kReflections = {"con riflessi granati",   "con riflessi violacei",
                            "con riflessi aranciati", "con riflessi verdognoli",
                            "con riflessi dorati",    "dai toni brillanti"};
const Words kClarity = {
    "limpido e consistente", "brillante",           "trasparente, di buona consistenza",
    "cristallino",           "compatto e luminoso", "vivace"};
const Words kAromas = {"viola",         "rosa appassita", "ciliegia",        "marasca",
                       "prugna",        "mora",           "lampone",         "pesca bianca",
                       "mela verde",    "agrumi",         "fiori di acacia", "miele",
                       "liquirizia",    "tabacco",        "cuoio",           "vaniglia",
                       "pepe nero",     "cannella",       "sottobosco",      "erbe aromatiche",
                       "mandorla",      "frutta secca",   "goudron",         "spezie dolci",
                       "crosta di pane"};
const Words kNoses = {"Intenso e persistente",
                      "Ampio e complesso",
                      "Fine ed elegante",
                      "Fruttato e fragrante",
                      "Etereo",
                      "Delicato",
                      "Franco e vinoso"};
const Words kTastes = {"Secco, caldo, di buona struttura",
                       "Asciutto e sapido",
                       "Morbido e avvolgente",
                       "Fresco e minerale",
                       "Pieno, armonico",
                       "Vellutato, di grande equilibrio",
                       "Abboccato, gradevole",
                       "Dolce e vellutato",
                       "Robusto e austero"};
const Words kFinishes = {"tannino vellutato",        "finale lungo e persistente",
                         "chiusura ammandorlata",    "buona acidit\xE0",
                         "retrogusto di liquirizia", "tannini fitti ma maturi",
                         "piacevole freschezza"};
// Some flags repeat and one is empty; an empty flag is written to the stream as length 0, exactly
// like an absent optional field.
const Words kFlags = {"DOC", "DG", "IGT", "DG", "DOC", "", "*", "RIS", "BIO"};
const Words kAgeing = {"Da bere giovane",
                       "1 anno",
                       "2 anni",
                       "3 anni, di cui 18 mesi in legno",
                       "5 anni, di cui 3 in botte grande",
                       "4 anni in barrique",
                       "Almeno 24 mesi sui lieviti",
                       "6-8 mesi in acciaio",
                       "10 anni e oltre"};
const Words kPairings = {"arrosti di carne rossa",    "selvaggina",
                         "formaggi stagionati",       "brasato al vino",
                         "risotto ai funghi porcini", "tartufo bianco",
                         "pesce alla griglia",        "crostacei",
                         "antipasti di mare",         "salumi",
                         "pasta al rag\xF9",          "bolliti misti",
                         "pasticceria secca",         "formaggi erborinati",
                         "agnello al forno",          "zuppe di legumi"};
const Words kNoteOpenings = {"Ottimo con ", "Si abbina bene a ", "Da provare con ",
                             "Abbinamento consigliato: ", "Servire con "};
// Next appends zero or more of these sentences after the pairing sentence, each one preceded by a
// single space.
const Words kNoteComments = {
    "Aprire la bottiglia un'ora prima del servizio.",
    "Acquistato in cantina durante la vendemmia.",
    "Annata particolarmente riuscita, da conservare in posizione orizzontale.",
    "Consigliato dal sommelier del ristorante.",
    "Decantare prima di servire.",
    "Ne restano sei bottiglie in cantina.",
    "Prezzo onesto per la qualit\xE0"
    ".",
    "Il produttore segue metodi di agricoltura biologica."};

// Appends value as four bytes, least significant first. The cast to uint32_t keeps a negative
// value in two's-complement form and makes the shifts well defined; for 300 it appends 2C 01 00
// 00.
void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

}  // namespace

// Describes the eleven columns in stream order. WineTableStream pairs card.values[f] with the f-th
// entry, so the kVino-style indices used in Next must follow this order. The vector is built on
// the first call and returned by reference afterwards.
const std::vector<ruduv::TFieldDef>& WineFieldDefs() {
  using ruduv::TDataType;
  static const std::vector<ruduv::TFieldDef> defs = {
      {"VINO", TDataType::String, 50},        {"TIPOLOGIA", TDataType::String, 100},
      {"FLAG", TDataType::String, 3},         {"NOZIONI", TDataType::Memo, 0},
      {"VITIGNO", TDataType::String, 100},    {"PROVINCIA", TDataType::String, 100},
      {"ANNI_DI_IN", TDataType::String, 100}, {"PROFUMO", TDataType::String, 100},
      {"SAPORE", TDataType::String, 100},     {"TENORE_ALC", TDataType::String, 80},
      {"TEMPERATUR", TDataType::String, 80}};
  return defs;
}

// Each call adds the fixed increment to state_ and then mixes the sum, so the whole output
// sequence is determined by the starting state.
uint64_t WineCardGenerator::Random() {
  // splitmix64: small, fast, and the same everywhere.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Fills a card one field at a time. Any optional field that is skipped stays an empty string, and
// WineTableStream writes that as length 0.
WineCard WineCardGenerator::Next() {
  WineCard card;
  std::string& vino = card.values[kVino];
  vino = std::string(Pick(kDenominations)) + Pick(kQualifiers) + Pick(kPlaces);
  // VINO is declared with size 50 in WineFieldDefs, so the joined name is cut to fit; a long
  // denomination plus a qualifier and a place can exceed it.
  if (vino.size() > 50) vino.resize(50);
  card.values[kVitigno] = Pick(kGrapes);
  card.values[kProvincia] = Pick(kProvinces);
  card.values[kFlag] = Pick(kFlags);
  // Each optional field is skipped when Chance fires, so some cards have empty columns; the
  // argument passed to Chance differs from field to field.
  if (!Chance(8)) {
    card.values[kTipologia] =
        std::string(Pick(kColours)) + " " + Pick(kReflections) + ", " + Pick(kClarity);
  }
  if (!Chance(8)) {
    card.values[kProfumo] = std::string(Pick(kNoses)) + ", con note di " + Pick(kAromas) + ", " +
                            Pick(kAromas) + " e " + Pick(kAromas);
  }
  if (!Chance(8)) card.values[kSapore] = std::string(Pick(kTastes)) + ", " + Pick(kFinishes);
  if (!Chance(5)) {
    // Alcohol is built in tenths to avoid floating point: if Below returns 17, tenths is 127 and
    // the text is "12,7% vol.", with a comma as the decimal separator.
    const int tenths = 110 + static_cast<int>(Below(45));
    card.values[kTenoreAlc] =
        std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + "% vol.";
  }
  if (!Chance(5)) {
    // The range is always two degrees wide: a draw of 4 gives low 10, and the text starts "10-12".
    const int low = 6 + static_cast<int>(Below(13));
    card.values[kTemperatur] = std::to_string(low) + "-" + std::to_string(low + 2) +
                               " \xB0"
                               "C";
  }
  if (!Chance(10)) card.values[kAnniDiIn] = Pick(kAgeing);
  if (!Chance(30)) {
    std::string& notes = card.values[kNozioni];
    notes = std::string(Pick(kNoteOpenings)) + Pick(kPairings) + " e " + Pick(kPairings) + ".";
    // Below(4) sets how many comment sentences follow the pairing sentence; a result of zero
    // leaves only the pairing sentence.
    const size_t comments = Below(4);
    for (size_t i = 0; i < comments; ++i) {
      notes += ' ';
      notes += Pick(kNoteComments);
    }
  }
  return card;
}

// Builds the complete serialized table in memory: a 17-byte header, the field-description section,
// and then count records from a generator seeded with seed.
std::vector<uint8_t> WineTableStream(uint64_t seed, size_t count) {
  const auto& defs = WineFieldDefs();
  std::string section;
  std::vector<ruduv::TFieldType> types;
  for (const auto& def : defs) {
    // Each definition is mapped to its engine type once here, and the type is kept in types so the
    // record loop can choose the value encoding per field.
    types.push_back(ruduv::EngineTypeOf(def.Type, def.Size));
    section += ruduv::DescriptionEntry(def.Name, types.back(), def.Size);
    section += static_cast<char>(ruduv::kEntrySeparator);
  }
  // Every entry is followed by kEntrySeparator, and the whole section is closed by kSectionEnd.
  section += static_cast<char>(ruduv::kSectionEnd);

  std::vector<uint8_t> out;
  // 17 is the header size: the four-byte total, the 'S' byte, then three four-byte counts. The 480
  // bytes per record is only a capacity estimate.
  out.reserve(17 + section.size() + count * 480);
  // Placeholder for the total stream size, which is overwritten once all records have been
  // written.
  PutInt32(out, 0);
  out.push_back('S');
  PutInt32(out, static_cast<int32_t>(count));
  PutInt32(out, static_cast<int32_t>(defs.size()));
  PutInt32(out, static_cast<int32_t>(section.size()));
  out.insert(out.end(), section.begin(), section.end());

  WineCardGenerator generator(seed);
  for (size_t n = 0; n < count; ++n) {
    const WineCard card = generator.Next();
    // Offset of this record's block of length bytes, one per field, reserved before any of its
    // values are appended.
    const size_t lengths = out.size();
    // The length bytes come first and the values follow in field order. The slots are addressed by
    // offset rather than by pointer because the later inserts may reallocate out.
    out.resize(out.size() + defs.size());
    for (size_t f = 0; f < defs.size(); ++f) {
      const std::string& value = card.values[f];
      if (value.empty()) {
        out[lengths + f] = 0;
      } else if (types[f] == ruduv::TFieldType::SmallStr) {
        out[lengths + f] = static_cast<uint8_t>(value.size());
        out.insert(out.end(), value.begin(), value.end());
      } else {
        // Other types put 4 in the slot, matching the four-byte length that PutInt32 writes ahead
        // of the text.
        out[lengths + f] = 4;
        PutInt32(out, static_cast<int32_t>(value.size()));
        out.insert(out.end(), value.begin(), value.end());
      }
    }
  }
  // The total counts every byte, including the header itself, and is written least significant
  // byte first over the placeholder, matching PutInt32's byte order.
  const auto total = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(total >> (8 * i));
  return out;
}

// Returns a table loaded from a fixed-seed stream of count records and indexed by indexFieldNames.
std::unique_ptr<ruduv::VEziviRavazez> OpenWineTable(size_t count,
                                                    const std::string& indexFieldNames) {
  // The current locale is switched to it_IT before the table is created and loaded, and it is not
  // restored afterwards.
  ruduv::SetCurrentLocale(ruduv::TLocale::Create("it_IT"));
  // Uses kBenchSeed rather than a seed from the caller, so every call with the same count builds
  // the stream from the same seed.
  ruduv::TMemoryStream stream(WineTableStream(kBenchSeed, count));
  auto table = std::make_unique<ruduv::VEziviRavazez>("Table1");
  // The index field names are set before OpenFromStream reads the data.
  table->setIndexFieldNames(indexFieldNames);
  table->OpenFromStream(stream);
  return table;
}

}  // namespace talvesco::bench
