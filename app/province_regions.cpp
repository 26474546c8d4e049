/*
 * Holds the regions and provinces as fixed tables and finds which regions a text names. KnownNames
 * folds every official and alternative name into words once, ordered by word count with the
 * longest first. RegionsNamedIn folds the text the same way and scans its words left to right. At
 * each word it tries the names in that order; a match consumes the name's words, and a word that
 * matches nothing is skipped. Region numbers are the positions of the enum below, which must
 * follow ItalianRegions() exactly.
 */
#include "province_regions.h"

#include <algorithm>
#include <array>

#include "folded_words.h"

namespace talvesco {

namespace {

// Enumerators count from 0 in the order of ItalianRegions(); reordering either list makes every
// TProvince::Region point at the wrong name.
enum : int {
  Piemonte, ValleDAosta, Lombardia, TrentinoAltoAdige, Veneto, FriuliVeneziaGiulia, Liguria,
  EmiliaRomagna, Toscana, Umbria, Marche, Lazio, Abruzzo, Molise, Campania, Puglia, Basilicata,
  Calabria, Sicilia, Sardegna
};

// Names that people write for a province beside its own: short forms of
// compound names and the provinces that Sardinia had before its last reform.
constexpr std::array<TProvince, 22> kOtherNames{{
    {"Verbania", Piemonte},          {"Monza Brianza", Lombardia},
    {"Monza", Lombardia},            {"Bozen", TrentinoAltoAdige},
    {"Reggio Emilia", EmiliaRomagna}, {"Forli", EmiliaRomagna},
    {"Cesena", EmiliaRomagna},       {"Massa", Toscana},
    {"Carrara", Toscana},            {"Pesaro", Marche},
    {"Urbino", Marche},              {"Aquila", Abruzzo},
    {"Barletta", Puglia},            {"Andria", Puglia},
    {"Trani", Puglia},               {"Reggio Calabria", Calabria},
    {"Vibo", Calabria},              {"Sud Sardegna", Sardegna},
    {"Carbonia Iglesias", Sardegna}, {"Olbia Tempio", Sardegna},
    {"Gallura", Sardegna},           {"Sulcis", Sardegna},
}};

// A name's folded words and the region its province belongs to.
struct TKnownName {
  std::vector<std::string> Words;
  int Region;
};

// Every name as folded words, longest first, so that "Reggio Emilia" is
// taken before a shorter name could match its first word.
const std::vector<TKnownName>& KnownNames() {
  // Built once, on the first call, from both tables.
  static const std::vector<TKnownName> names = [] {
    std::vector<TKnownName> all;
    for (const TProvince& p : ItalianProvinces()) all.push_back({FoldedWords(p.Name), p.Region});
    for (const TProvince& p : kOtherNames) all.push_back({FoldedWords(p.Name), p.Region});
    // The sort compares word counts only, and being stable it keeps official names ahead of other
    // names of the same length, each in table order.
    std::stable_sort(all.begin(), all.end(), [](const TKnownName& a, const TKnownName& b) {
      return a.Words.size() > b.Words.size();
    });
    return all;
  }();
  return names;
}

}  // namespace

const std::vector<std::string_view>& ItalianRegions() {
  static const std::vector<std::string_view> regions{
      "Piemonte", "Valle d'Aosta", "Lombardia", "Trentino-Alto Adige", "Veneto",
      "Friuli-Venezia Giulia", "Liguria", "Emilia-Romagna", "Toscana", "Umbria",
      "Marche", "Lazio", "Abruzzo", "Molise", "Campania",
      "Puglia", "Basilicata", "Calabria", "Sicilia", "Sardegna"};
  return regions;
}

const std::vector<TProvince>& ItalianProvinces() {
  static const std::vector<TProvince> provinces{
      {"Torino", Piemonte}, {"Vercelli", Piemonte}, {"Novara", Piemonte}, {"Cuneo", Piemonte},
      {"Asti", Piemonte}, {"Alessandria", Piemonte}, {"Biella", Piemonte},
      {"Verbano-Cusio-Ossola", Piemonte},
      {"Aosta", ValleDAosta},
      {"Varese", Lombardia}, {"Como", Lombardia}, {"Sondrio", Lombardia}, {"Milano", Lombardia},
      {"Bergamo", Lombardia}, {"Brescia", Lombardia}, {"Pavia", Lombardia},
      {"Cremona", Lombardia}, {"Mantova", Lombardia}, {"Lecco", Lombardia}, {"Lodi", Lombardia},
      {"Monza e della Brianza", Lombardia},
      {"Bolzano", TrentinoAltoAdige}, {"Trento", TrentinoAltoAdige},
      {"Verona", Veneto}, {"Vicenza", Veneto}, {"Belluno", Veneto}, {"Treviso", Veneto},
      {"Venezia", Veneto}, {"Padova", Veneto}, {"Rovigo", Veneto},
      {"Udine", FriuliVeneziaGiulia}, {"Gorizia", FriuliVeneziaGiulia},
      {"Trieste", FriuliVeneziaGiulia}, {"Pordenone", FriuliVeneziaGiulia},
      {"Imperia", Liguria}, {"Savona", Liguria}, {"Genova", Liguria}, {"La Spezia", Liguria},
      {"Piacenza", EmiliaRomagna}, {"Parma", EmiliaRomagna},
      {"Reggio nell'Emilia", EmiliaRomagna}, {"Modena", EmiliaRomagna},
      {"Bologna", EmiliaRomagna}, {"Ferrara", EmiliaRomagna}, {"Ravenna", EmiliaRomagna},
      {"Forlì-Cesena", EmiliaRomagna}, {"Rimini", EmiliaRomagna},
      {"Massa-Carrara", Toscana}, {"Lucca", Toscana}, {"Pistoia", Toscana},
      {"Firenze", Toscana}, {"Livorno", Toscana}, {"Pisa", Toscana}, {"Arezzo", Toscana},
      {"Siena", Toscana}, {"Grosseto", Toscana}, {"Prato", Toscana},
      {"Perugia", Umbria}, {"Terni", Umbria},
      {"Pesaro e Urbino", Marche}, {"Ancona", Marche}, {"Macerata", Marche},
      {"Ascoli Piceno", Marche}, {"Fermo", Marche},
      {"Viterbo", Lazio}, {"Rieti", Lazio}, {"Roma", Lazio}, {"Latina", Lazio},
      {"Frosinone", Lazio},
      {"L'Aquila", Abruzzo}, {"Teramo", Abruzzo}, {"Pescara", Abruzzo}, {"Chieti", Abruzzo},
      {"Campobasso", Molise}, {"Isernia", Molise},
      {"Caserta", Campania}, {"Benevento", Campania}, {"Napoli", Campania},
      {"Avellino", Campania}, {"Salerno", Campania},
      {"Foggia", Puglia}, {"Bari", Puglia}, {"Taranto", Puglia}, {"Brindisi", Puglia},
      {"Lecce", Puglia}, {"Barletta-Andria-Trani", Puglia},
      {"Potenza", Basilicata}, {"Matera", Basilicata},
      {"Cosenza", Calabria}, {"Catanzaro", Calabria}, {"Reggio di Calabria", Calabria},
      {"Crotone", Calabria}, {"Vibo Valentia", Calabria},
      {"Trapani", Sicilia}, {"Palermo", Sicilia}, {"Messina", Sicilia},
      {"Agrigento", Sicilia}, {"Caltanissetta", Sicilia}, {"Enna", Sicilia},
      {"Catania", Sicilia}, {"Ragusa", Sicilia}, {"Siracusa", Sicilia},
      {"Sassari", Sardegna}, {"Nuoro", Sardegna}, {"Cagliari", Sardegna},
      {"Oristano", Sardegna}, {"Gallura Nord-Est Sardegna", Sardegna},
      {"Ogliastra", Sardegna}, {"Medio Campidano", Sardegna},
      {"Sulcis Iglesiente", Sardegna}};
  return provinces;
}

// For "Monza e Milano" the scan sees three words. At the first word, the four-word official name
// does not fit and "Monza Brianza" does not match, but "Monza" does, so Lombardia is added. "e"
// matches nothing and is skipped, and "Milano" adds Lombardia again, which the set keeps once.
std::set<int> RegionsNamedIn(std::string_view text) {
  const std::vector<std::string> words = FoldedWords(text);
  std::set<int> regions;
  size_t at = 0;
  while (at < words.size()) {
    // Defaulting to one word makes the scan always advance, so it ends even on text that names
    // nothing.
    size_t taken = 1;
    for (const TKnownName& name : KnownNames()) {
      const size_t n = name.Words.size();
      // The length check comes first so std::equal never reads past the text's last word.
      if (at + n <= words.size() && std::equal(name.Words.begin(), name.Words.end(),
                                               words.begin() + static_cast<std::ptrdiff_t>(at))) {
        regions.insert(name.Region);
        taken = n;
        // The first match is the longest one, because of KnownNames' order.
        break;
      }
    }
    at += taken;
  }
  return regions;
}

}  // namespace talvesco
