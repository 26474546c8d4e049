// The statistics' counting: the provinces' table against the State's list,
// PROVINCIA texts to regions, the first grape of VITIGNO, and a small
// cellar counted by vintage, drinking window, value by region and year.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cellar_tally.h"
#include "drinking_state.h"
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

// A long pass counts its two halves apart and merges them: at whatever point
// the cards are split, and with more cards counted after the merge, the
// counts, the "Altro" texts in the order first met and the grapes' spellings
// are those of one tally.
TEST(Tallies, TwoHalvesMergedCountAsOne) {
  const std::vector<std::pair<std::string, std::string>> cards{
      {"Langhe", "nebbiolo (Chiavennasca)"}, {"Cuneo", "Nebbiolo 100%"},
      {"Siena", "Sangiovese 100%"},          {"", "Barbera"},
      {"Brescia, Verona", "Nebbiolo minimo 85%"}, {"Langhe", ""},
      {"Roero", "Sangiovese minimo 80%, Canaiolo"}, {"Verona", "barbera"},
      {"", "Corvina e Corvinone"}};
  const auto regionsOf = [](const TRegionTally& tally) {
    return std::make_tuple(tally.Regions(), tally.Other(), tally.OtherTexts());
  };
  const auto grapesOf = [](const TGrapeTally& tally) {
    std::vector<std::pair<std::string, int>> top;
    for (const TGrapeCount& grape : tally.Top(2)) top.emplace_back(grape.Grape, grape.Cards);
    return top;
  };
  TRegionTally oneRegions;
  TGrapeTally oneGrapes;
  for (const auto& [provincia, vitigno] : cards) {
    oneRegions.Add(provincia);
    oneGrapes.Add(vitigno);
  }
  // The last card comes after the merge, as the next step's do.
  for (size_t split = 0; split < cards.size(); ++split) {
    SCOPED_TRACE("split before card " + std::to_string(split));
    TRegionTally regions, secondRegions;
    TGrapeTally grapes, secondGrapes;
    for (size_t card = 0; card + 1 < cards.size(); ++card) {
      (card < split ? regions : secondRegions).Add(cards[card].first);
      (card < split ? grapes : secondGrapes).Add(cards[card].second);
    }
    regions.Merge(secondRegions);
    grapes.Merge(secondGrapes);
    regions.Add(cards.back().first);
    grapes.Add(cards.back().second);
    EXPECT_EQ(regionsOf(regions), regionsOf(oneRegions));
    EXPECT_EQ(grapesOf(grapes), grapesOf(oneGrapes));
  }
}

// Counted in one tally, and in two merged as the halves of a long pass are.
TEST(CellarTally, CountsASmallCellarInOneTallyOrTwoMerged) {
  // The cards' regions as the count of cards gives them.
  TRegionTally cards;
  const std::map<std::string, TRegionSet> regions{
      {"Barolo", cards.Add("Cuneo")},
      {"Valpolicella", cards.Add("Verona")},
      {"Garda", cards.Add("Brescia, Verona")},
      {"Vino di casa", cards.Add("Langhe")},
  };
  const struct {
    const char* wine;
    int vintage, bottles;
    double price;
    int bereDal, bereEntro;
  } lots[] = {
      {"Barolo", 2016, 6, 48.0, 2024, 2030},       // pronto
      {"Barolo", 2019, 6, 52.0, 2028, 2040},       // da aspettare
      {"Valpolicella", 0, 4, 10.0, 2020, 2026},    // ultimo anno, s.a.
      {"Garda", 2021, 2, 15.5, 2022, 2025},        // oltre
      {"Vino di casa", 2023, 12, 3.0, 0, 0},       // no window
      {"Garda", 2021, 0, 15.5, 0, 2030},           // pronto, none left
  };
  const std::vector<std::pair<int, std::optional<int>>> tastings{
      {2024, 90}, {2024, std::nullopt}, {2025, 80}, {2025, 85}, {2026, std::nullopt}};
  for (const bool merged : {false, true}) {
    SCOPED_TRACE(merged ? "two tallies merged" : "one tally");
    TCellarTally tally, second;
    // Merged: every other lot and tasting counted in the second tally.
    const auto into = [&](size_t index) -> TCellarTally& {
      return merged && index % 2 == 1 ? second : tally;
    };
    for (size_t i = 0; i < std::size(lots); ++i)
      into(i).AddLot(regions.at(lots[i].wine), lots[i].vintage, lots[i].bottles, lots[i].price,
                     DrinkingState(lots[i].bereDal, lots[i].bereEntro, 2026));
    for (size_t i = 0; i < tastings.size(); ++i)
      into(i).AddTasting(tastings[i].first, tastings[i].second);
    if (merged) tally.Merge(second);
    EXPECT_EQ(tally.Lots(), 6);
    EXPECT_EQ(tally.Bottles(), 30);
    EXPECT_EQ(tally.BottlesByVintage(),
              (std::map<int, int64_t>{{0, 4}, {2016, 6}, {2019, 6}, {2021, 2}, {2023, 12}}));
    std::array<int64_t, kDrinkingStates> states{};
    states[dwWait] = 6;
    states[dwReady] = 6;
    states[dwLastYear] = 4;
    states[dwPast] = 2;
    states[dwNoWindow] = 12;
    EXPECT_EQ(tally.BottlesByState(), states);
    // A card of two regions counts its lots' value in both.
    std::map<std::string, double> value;
    for (size_t r = 0; r < tally.ValueByRegion().size(); ++r)
      if (tally.ValueByRegion()[r] != 0)
        value[r < ItalianRegions().size() ? std::string(ItalianRegions()[r]) : "Altro"] =
            tally.ValueByRegion()[r];
    EXPECT_EQ(value, (std::map<std::string, double>{
                         {"Piemonte", 600}, {"Lombardia", 31}, {"Veneto", 71}, {"Altro", 36}}));

    EXPECT_EQ(tally.Tastings(), 5);
    std::map<int, std::pair<int, std::optional<double>>> years;
    for (const auto& [year, counted] : tally.TastingsByYear())
      years[year] = {counted.Tastings, counted.MeanVote()};
    EXPECT_EQ(years, (std::map<int, std::pair<int, std::optional<double>>>{
                         {2024, {2, 90.0}}, {2025, {2, 82.5}}, {2026, {1, std::nullopt}}}));
  }
}
