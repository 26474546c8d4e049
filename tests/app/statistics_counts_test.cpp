// The statistics' counting: the provinces' table against the State's list,
// PROVINCIA texts to regions, and the first grape of VITIGNO.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "first_grape.h"
#include "grape_tally.h"
#include "province_regions.h"
#include "region_tally.h"

using namespace talvesco;

namespace {

// Italy's provinces and metropolitan cities by region, written from ISTAT's
// list of the territorial units ("Codici statistici delle unità
// amministrative territoriali: comuni, città metropolitane, province e
// regioni", istat.it, 2025 edition), where Sardinia's units are those of its
// regional law no. 9 of 2023 (Sud Sardegna gone; Cagliari and Sassari
// metropolitan cities; Gallura Nord-Est Sardegna, Ogliastra, Medio Campidano
// and Sulcis Iglesiente new). Valle d'Aosta's one unit is Aosta; Friuli-
// Venezia Giulia's four are its regional decentralised bodies.
const std::map<std::string, std::vector<std::string>> kOfficial{
    {"Piemonte", {"Torino", "Vercelli", "Novara", "Cuneo", "Asti", "Alessandria", "Biella",
                  "Verbano-Cusio-Ossola"}},
    {"Valle d'Aosta", {"Aosta"}},
    {"Lombardia", {"Varese", "Como", "Sondrio", "Milano", "Bergamo", "Brescia", "Pavia",
                   "Cremona", "Mantova", "Lecco", "Lodi", "Monza e della Brianza"}},
    {"Trentino-Alto Adige", {"Bolzano", "Trento"}},
    {"Veneto", {"Verona", "Vicenza", "Belluno", "Treviso", "Venezia", "Padova", "Rovigo"}},
    {"Friuli-Venezia Giulia", {"Udine", "Gorizia", "Trieste", "Pordenone"}},
    {"Liguria", {"Imperia", "Savona", "Genova", "La Spezia"}},
    {"Emilia-Romagna", {"Piacenza", "Parma", "Reggio nell'Emilia", "Modena", "Bologna",
                        "Ferrara", "Ravenna", "Forlì-Cesena", "Rimini"}},
    {"Toscana", {"Massa-Carrara", "Lucca", "Pistoia", "Firenze", "Livorno", "Pisa", "Arezzo",
                 "Siena", "Grosseto", "Prato"}},
    {"Umbria", {"Perugia", "Terni"}},
    {"Marche", {"Pesaro e Urbino", "Ancona", "Macerata", "Ascoli Piceno", "Fermo"}},
    {"Lazio", {"Viterbo", "Rieti", "Roma", "Latina", "Frosinone"}},
    {"Abruzzo", {"L'Aquila", "Teramo", "Pescara", "Chieti"}},
    {"Molise", {"Campobasso", "Isernia"}},
    {"Campania", {"Caserta", "Benevento", "Napoli", "Avellino", "Salerno"}},
    {"Puglia", {"Foggia", "Bari", "Taranto", "Brindisi", "Lecce", "Barletta-Andria-Trani"}},
    {"Basilicata", {"Potenza", "Matera"}},
    {"Calabria", {"Cosenza", "Catanzaro", "Reggio di Calabria", "Crotone", "Vibo Valentia"}},
    {"Sicilia", {"Trapani", "Palermo", "Messina", "Agrigento", "Caltanissetta", "Enna",
                 "Catania", "Ragusa", "Siracusa"}},
    {"Sardegna", {"Sassari", "Nuoro", "Cagliari", "Oristano", "Gallura Nord-Est Sardegna",
                  "Ogliastra", "Medio Campidano", "Sulcis Iglesiente"}},
};

std::set<std::string> RegionNames(const std::set<int>& regions) {
  std::set<std::string> names;
  for (int r : regions) names.emplace(ItalianRegions().at(static_cast<size_t>(r)));
  return names;
}

}  // namespace

TEST(ProvinceRegions, TableMatchesTheOfficialList) {
  std::set<std::pair<std::string, std::string>> official, table;
  for (const auto& [region, provinces] : kOfficial)
    for (const std::string& p : provinces) official.emplace(p, region);
  for (const TProvince& p : ItalianProvinces())
    table.emplace(p.Name, ItalianRegions().at(static_cast<size_t>(p.Region)));
  EXPECT_EQ(table, official);
  EXPECT_EQ(ItalianProvinces().size(), official.size()) << "a province listed twice";
  EXPECT_EQ(std::set<std::string>(ItalianRegions().begin(), ItalianRegions().end()).size(), 20u);
  // Each province's own name finds its region alone.
  for (const TProvince& p : ItalianProvinces())
    EXPECT_EQ(RegionsNamedIn(p.Name), std::set<int>{p.Region}) << p.Name;
}

TEST(ProvinceRegions, TextsNameRegions) {
  const struct {
    const char* text;
    std::set<std::string> regions;
  } cases[] = {
      {"Cuneo", {"Piemonte"}},
      {"Asti, Cuneo, Alessandria", {"Piemonte"}},  // one region, once
      {"Brescia, Verona", {"Lombardia", "Veneto"}},
      {"Terni, Viterbo", {"Umbria", "Lazio"}},
      {"Chieti, L'Aquila, Pescara, Teramo", {"Abruzzo"}},
      {"l’aquila", {"Abruzzo"}},
      {"Bologna, Forlì-Cesena, Ravenna, Rimini", {"Emilia-Romagna"}},
      {"FORLI CESENA", {"Emilia-Romagna"}},
      {"Barletta-Andria-Trani, Bari", {"Puglia"}},
      {"Reggio Emilia", {"Emilia-Romagna"}},
      {"Reggio Calabria", {"Calabria"}},
      {"Reggio di Calabria e Messina", {"Calabria", "Sicilia"}},
      {"Pesaro e Urbino", {"Marche"}},
      {"Monza e della Brianza", {"Lombardia"}},
      {"Sud Sardegna", {"Sardegna"}},
      {"Aosta", {"Valle d'Aosta"}},
      {"Cuneo (Langhe)", {"Piemonte"}},
      {"Toscana", {}},       // a region is not a province
      {"Cuneese", {}},       // whole words only
      {"Reggio", {}},        // which one?
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(RegionNames(RegionsNamedIn(c.text)), c.regions) << c.text;
}

TEST(RegionTally, CountsEachCardOnceForEachRegionAndListsTheRest) {
  TRegionTally tally;
  for (const char* text : {"Cuneo", "Asti, Alessandria", "Brescia, Verona", "Verona", "Langhe",
                           "", "Langhe", "Siena"})
    tally.Add(text);
  std::map<std::string, int> counted;
  for (size_t r = 0; r < ItalianRegions().size(); ++r)
    if (tally.Regions()[r] > 0) counted[std::string(ItalianRegions()[r])] = tally.Regions()[r];
  EXPECT_EQ(counted, (std::map<std::string, int>{
                         {"Piemonte", 2}, {"Lombardia", 1}, {"Veneto", 2}, {"Toscana", 1}}));
  EXPECT_EQ(tally.Other(), 3);
  EXPECT_EQ(tally.OtherTexts(), (std::vector<std::string>{"Langhe", ""}));
}

TEST(FirstGrape, LeavesTheShareAndTheOtherGrapes) {
  const struct {
    const char* vitigno;
    const char* grape;
  } cases[] = {
      {"Nebbiolo 100%", "Nebbiolo"},
      {"Nebbiolo minimo 85%", "Nebbiolo"},
      {"Nebbiolo (Spanna) minimo 90%, Uva rara, Vespolina", "Nebbiolo"},
      {"Barbera minimo 90%, Freisa, Grignolino", "Barbera"},
      {"Corvina e Corvinone 45-95%, Rondinella 5-30%", "Corvina"},
      {"Refosco dal peduncolo rosso minimo 85%", "Refosco dal peduncolo rosso"},
      {"Pinot bianco massimo 50%", "Pinot bianco"},
      {"Cabernet Sauvignon, Merlot; Syrah", "Cabernet Sauvignon"},
      {"Sangiovese 70-100%, Canaiolo", "Sangiovese"},
      {"Sangiovese min. 85 %", "Sangiovese"},
      {"Nero d'Avola 50-70%, Frappato 30-50%", "Nero d'Avola"},
      {"Gewürztraminer minimo 85%", "Gewürztraminer"},
      {"  Ribolla gialla  ", "Ribolla gialla"},
      {"100%", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstGrape(c.vitigno), c.grape) << c.vitigno;
}

TEST(GrapeTally, TopFifteenThenTheRestAsAltri) {
  TGrapeTally tally;
  for (const char* v : {"Nebbiolo 100%", "Nebbiolo minimo 85%", "nebbiolo (Chiavennasca)",
                        "Sangiovese 100%", "Sangiovese minimo 80%, Canaiolo", "Barbera", ""})
    tally.Add(v);
  for (int i = 0; i < 16; ++i) tally.Add("Vitigno " + std::string(1, static_cast<char>('A' + i)));
  const std::vector<TGrapeCount> top = tally.Top(15);
  ASSERT_EQ(top.size(), 16u);
  EXPECT_EQ(top[0].Grape, "Nebbiolo");  // spelt as first met
  EXPECT_EQ(top[0].Cards, 3);
  EXPECT_EQ(top[1].Grape, "Sangiovese");
  EXPECT_EQ(top[1].Cards, 2);
  EXPECT_EQ(top[2].Grape, "Barbera");  // ties by name
  EXPECT_EQ(top[3].Grape, "Vitigno A");
  EXPECT_EQ(top[14].Grape, "Vitigno L");
  EXPECT_EQ(top[15].Grape, "Altri");
  EXPECT_EQ(top[15].Cards, 4);
  EXPECT_EQ(TGrapeTally().Top(15).size(), 0u);
}
