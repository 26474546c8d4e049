// make_sample_cellar FOLDER: writes the sample catalogue's cellar beside its
// wine table, as the build makes it: cantina.d, bottles of the sample's wines
// (some with a label drawn by sample_labels.h), and assaggi.d, tastings of
// them. The drinking windows and dates count from the year the program runs
// in, so that a fresh build always has lots to wait for, lots ready, lots in
// their last year and lots past their window. The tables are protected with
// the password in RUDUV_NEW_PASSWORD, as `ruduv create` protects the wine
// table. Exits 1 with a message on standard error when anything fails.
#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cellar_tables.h"
#include "data/field.h"
#include "dataset/ruduv_table.h"
#include "label_picture.h"
#include "locale/calendar.h"
#include "locale/locale.h"
#include "sample_labels.h"
#include "text_convert.h"

namespace {

using talvesco::TSampleLabel;

// Where a lot stands in its drinking window in the year the sample is made,
// and the window that puts it there: `first` and `second` are years counted
// from that year (see Window).
enum TWindowKind { wkWait, wkReady, wkLastYear, wkPast, wkNone };

// One record of cantina.d as WriteLots writes it: texts are UTF-8 and converted by Text, while the
// purchase date and the drinking window are derived from the running year rather than stored.
struct TLot {
  const char* wine;  // UTF-8, as the sample's card names it
  int vintage;
  int format;  // millilitres
  int bottles;
  const char* place;
  double price;
  // Added to the vintage to give the purchase year, which WriteLots caps at the year before the
  // running one.
  int boughtAfter;  // years after the vintage
  int month;        // of the purchase
  const char* supplier;
  TWindowKind kind;
  int first;
  int second;
  int label;  // into kLabels; -1 for none
  // Optional: nullptr leaves NOTE unset.
  const char* note;
};

// One record of assaggi.d; each entry names a wine and vintage that some lot in kLots has, so
// every tasting belongs to a bottle of the sample cellar.
struct TTasting {
  const char* wine;
  int vintage;
  // Counted back from the running year, so every tasting falls in an earlier year; month and day
  // are used as given.
  int yearsAgo;
  int month;
  int day;
  int vote;  // 0: not given
  const char* occasion;
  const char* note;
};

// One label per style, each with the wine and vintage of the lot whose TLot::label indexes it:
// Barolo 2016 at 0, Etna Rosso 2019 at 1, Franciacorta 2018 at 2, Passito di Pantelleria 2020 at
// 3.
const TSampleLabel kLabels[] = {
    {talvesco::lsClassic, "Barolo", 2016, "Cascina dei Tre Filari",
     "Denominazione di Origine Controllata e Garantita"},
    {talvesco::lsVolcano, "Etna Rosso", 2019, "Tenuta Sciara Nera",
     "Denominazione di Origine Controllata"},
    {talvesco::lsSparkling, "Franciacorta", 2018, "Cantina Colle del Lago",
     "Metodo classico - Denominazione di Origine Controllata e Garantita"},
    {talvesco::lsSun, "Passito di Pantelleria", 2020, "Giardino del Vento",
     "Denominazione di Origine Controllata - vino dolce naturale"},
};

// Suppliers shared by many lots, so that each supplier is written with the same text every time.
constexpr const char* kShop = "Enoteca Il Tralcio";
constexpr const char* kMaker = "Dal produttore";
constexpr const char* kFair = "Fiera dei vini";
constexpr const char* kOnline = "Vendita per corrispondenza";

// clang-format off
const TLot kLots[] = {
    {"Barolo", 2016, 750, 6, "Scaffale A, ripiano 1", 48.00, 4, 3, kShop, wkReady, 2, 8, 0,
     "Da aprire due ore prima, con un arrosto."},
    {"Barolo", 2019, 750, 6, "Scaffale A, ripiano 1", 52.00, 4, 11, kMaker, wkWait, 2, 15, -1, nullptr},
    {"Barolo", 2010, 1500, 1, "Scaffale A, ripiano 1", 140.00, 5, 5, kShop, wkReady, 6, 4, -1,
     "Magnum per un'occasione speciale."},
    {"Barbaresco", 2017, 750, 3, "Scaffale A, ripiano 2", 39.50, 4, 2, kShop, wkReady, 3, 6, -1, nullptr},
    {"Barbaresco", 2009, 750, 2, "Scaffale A, ripiano 2", 45.00, 5, 9, kFair, wkPast, 2, 8, -1, nullptr},
    {"Barbera d'Asti Superiore", 2020, 750, 4, "Scaffale B, ripiano 1", 16.50, 2, 4, kMaker, wkReady, 3, 3, -1, nullptr},
    {"Dolcetto d'Alba", 2021, 750, 6, "Scaffale B, ripiano 1", 9.80, 1, 6, kShop, wkLastYear, 4, 0, -1, nullptr},
    {"Gavi", 2023, 750, 6, "Scaffale C, ripiano 1", 11.00, 1, 5, kShop, wkReady, 2, 2, -1, nullptr},
    {"Roero Arneis", 2022, 750, 3, "Scaffale C, ripiano 1", 12.50, 1, 7, kMaker, wkLastYear, 3, 0, -1, nullptr},
    {"Franciacorta", 2018, 750, 6, "Frigo, ripiano alto", 28.00, 4, 12, kMaker, wkReady, 2, 4, 2,
     "Pas dosé: per l'aperitivo delle feste."},
    {"Franciacorta", 2015, 1500, 1, "Frigo, ripiano alto", 75.00, 5, 12, kShop, wkReady, 4, 2, -1, nullptr},
    {"Trento", 2017, 750, 3, "Frigo, ripiano alto", 26.00, 5, 11, kFair, wkReady, 3, 3, -1, nullptr},
    {"Sforzato di Valtellina", 2018, 750, 2, "Scaffale A, ripiano 3", 42.00, 3, 10, kFair, wkReady, 1, 10, -1, nullptr},
    {"Lugana", 2023, 750, 6, "Scaffale C, ripiano 2", 13.50, 1, 4, kOnline, wkReady, 2, 1, -1, nullptr},
    {"Alto Adige Gewürztraminer", 2022, 750, 3, "Scaffale C, ripiano 2", 17.00, 1, 3, kOnline, wkLastYear, 3, 0, -1, nullptr},
    {"Amarone della Valpolicella", 2019, 750, 3, "Scaffale A, ripiano 3", 55.00, 4, 9, kMaker, wkWait, 1, 18, -1, nullptr},
    {"Amarone della Valpolicella", 2011, 750, 2, "Scaffale A, ripiano 3", 68.00, 5, 2, kShop, wkReady, 8, 5, -1, nullptr},
    {"Valpolicella Ripasso", 2020, 750, 6, "Scaffale B, ripiano 2", 18.00, 3, 1, kShop, wkReady, 3, 3, -1, nullptr},
    {"Soave", 2021, 750, 6, "Scaffale C, ripiano 2", 10.50, 2, 6, kShop, wkPast, 1, 4, -1,
     "Andava bevuto prima: usarlo in cucina."},
    {"Collio Ribolla Gialla", 2022, 750, 3, "Scaffale C, ripiano 3", 15.00, 1, 8, kFair, wkReady, 3, 1, -1, nullptr},
    {"Chianti Classico", 2019, 750, 12, "Scaffale B, ripiano 2", 19.90, 3, 10, kMaker, wkReady, 3, 5, -1, nullptr},
    {"Chianti Classico", 2013, 750, 3, "Scaffale B, ripiano 2", 24.00, 4, 10, kShop, wkPast, 2, 7, -1, nullptr},
    {"Chianti", 2022, 750, 6, "Scaffale B, ripiano 3", 8.50, 1, 9, kShop, wkLastYear, 3, 0, -1, nullptr},
    {"Brunello di Montalcino", 2019, 750, 6, "Scaffale A, ripiano 4", 58.00, 5, 3, kMaker, wkWait, 1, 20, -1, nullptr},
    {"Brunello di Montalcino", 2010, 750, 2, "Scaffale A, ripiano 4", 85.00, 6, 5, kShop, wkReady, 8, 6, -1, nullptr},
    {"Brunello di Montalcino", 2015, 3000, 1, "Scaffale A, ripiano 4", 390.00, 6, 12, kFair, wkWait, 2, 20, -1,
     "Doppio magnum: per il prossimo grande anniversario."},
    {"Rosso di Montalcino", 2021, 750, 6, "Scaffale B, ripiano 3", 21.00, 2, 5, kMaker, wkReady, 3, 2, -1, nullptr},
    {"Vino Nobile di Montepulciano", 2018, 750, 4, "Scaffale B, ripiano 3", 24.00, 4, 4, kShop, wkReady, 3, 4, -1, nullptr},
    {"Bolgheri Rosso", 2020, 750, 6, "Scaffale B, ripiano 4", 26.00, 3, 6, kOnline, wkReady, 2, 5, -1, nullptr},
    {"Montefalco Sagrantino", 2019, 750, 3, "Scaffale A, ripiano 5", 33.00, 4, 11, kFair, wkWait, 1, 15, -1, nullptr},
    {"Verdicchio dei Castelli di Jesi Classico", 2021, 750, 6, "Scaffale C, ripiano 3", 11.00, 2, 3, kShop, wkReady, 3, 3, -1, nullptr},
    {"Rosso Conero", 2017, 750, 3, "Scaffale B, ripiano 4", 17.00, 4, 9, kShop, wkLastYear, 5, 0, -1, nullptr},
    {"Montepulciano d'Abruzzo", 2018, 750, 6, "Scaffale B, ripiano 4", 12.00, 3, 2, kOnline, wkReady, 4, 3, -1, nullptr},
    {"Cerasuolo d'Abruzzo", 2023, 750, 6, "Frigo, ripiano basso", 10.00, 1, 6, kOnline, wkReady, 2, 1, -1, nullptr},
    {"Taurasi", 2016, 750, 3, "Scaffale A, ripiano 5", 36.00, 5, 10, kMaker, wkWait, 1, 12, -1, nullptr},
    {"Taurasi", 2005, 750, 1, "Scaffale A, ripiano 5", 60.00, 6, 4, kShop, wkPast, 3, 10, -1,
     "Ultima bottiglia: controllare il tappo."},
    {"Fiano di Avellino", 2021, 750, 3, "Scaffale C, ripiano 4", 16.50, 2, 5, kMaker, wkReady, 2, 3, -1, nullptr},
    {"Greco di Tufo", 2020, 750, 2, "Scaffale C, ripiano 4", 15.00, 2, 7, kShop, wkPast, 1, 4, -1, nullptr},
    {"Primitivo di Manduria", 2019, 750, 6, "Scaffale B, ripiano 5", 15.90, 3, 8, kOnline, wkReady, 4, 2, -1, nullptr},
    {"Aglianico del Vulture", 2017, 750, 4, "Scaffale A, ripiano 6", 27.00, 4, 3, kFair, wkReady, 4, 6, -1, nullptr},
    {"Etna Rosso", 2019, 750, 6, "Scaffale B, ripiano 5", 25.00, 3, 9, kMaker, wkReady, 2, 6, 1,
     "Comprato in cantina, sulle pendici nord."},
    {"Etna Bianco", 2022, 750, 3, "Scaffale C, ripiano 4", 22.00, 2, 9, kMaker, wkReady, 2, 4, -1, nullptr},
    {"Cerasuolo di Vittoria", 2020, 750, 4, "Scaffale B, ripiano 5", 19.00, 3, 6, kShop, wkLastYear, 4, 0, -1, nullptr},
    {"Passito di Pantelleria", 2020, 375, 6, "Scaffale D, vini dolci", 24.00, 3, 12, kFair, wkReady, 3, 15, 3,
     "Con i formaggi erborinati e la pasticceria secca."},
    {"Marsala Vergine", 2008, 750, 1, "Scaffale D, vini dolci", 35.00, 10, 11, kShop, wkReady, 10, 20, -1, nullptr},
    {"Cannonau di Sardegna", 2018, 750, 6, "Scaffale B, ripiano 6", 14.00, 3, 7, kOnline, wkPast, 1, 5, -1, nullptr},
    {"Vermentino di Gallura", 2022, 750, 6, "Scaffale C, ripiano 5", 14.50, 1, 6, kOnline, wkNone, 0, 0, -1, nullptr},
    {"Lambrusco di Sorbara", 2023, 750, 6, "Frigo, ripiano basso", 9.00, 1, 5, kShop, wkNone, 0, 0, -1, nullptr},
};

// Tastings in the order they are appended to assaggi.d.
const TTasting kTastings[] = {
    {"Barolo", 2016, 1, 12, 24, 94, "Cena di Natale",
     "Ancora giovane ma già armonioso: rosa, catrame, tannino fitto e un lungo finale di liquirizia."},
    {"Barolo", 2010, 2, 3, 15, 96, "Anniversario di matrimonio",
     "Al suo meglio: etereo, profondo, vellutato."},
    {"Barbaresco", 2009, 3, 10, 5, 88, "Cena con amici",
     "Al culmine, forse appena oltre: il frutto comincia a calare."},
    {"Franciacorta", 2018, 1, 12, 31, 90, "Capodanno", "Perlage finissimo, crosta di pane e agrumi."},
    {"Chianti Classico", 2019, 1, 5, 10, 87, "Pranzo della domenica", "Ciliegia e viola, fresco e sapido."},
    {"Chianti Classico", 2019, 2, 11, 20, 85, "Cena in famiglia", "Ancora un po' chiuso: aspettare."},
    {"Amarone della Valpolicella", 2011, 1, 2, 14, 93, "San Valentino",
     "Frutta sotto spirito, cacao, caldo e avvolgente."},
    {"Etna Rosso", 2019, 1, 9, 8, 91, "Degustazione guidata", "Fumé, lampone e pietra focaia; tannino elegante."},
    {"Soave", 2021, 1, 7, 20, 82, "Aperitivo", "Stanco: meglio berlo entro due anni."},
    {"Taurasi", 2005, 2, 12, 8, 89, "Cena di compleanno", "Tappo sano, vino ancora integro ma in discesa."},
    {"Passito di Pantelleria", 2020, 1, 4, 5, 92, "Pasqua", "Albicocca secca, fico e miele; dolce ma non stucchevole."},
    {"Primitivo di Manduria", 2019, 1, 8, 15, 84, "Ferragosto", "Confettura di prugne, alcol in evidenza."},
    {"Gavi", 2023, 1, 6, 2, 0, "Picnic", "Non valutato: servito troppo freddo."},
    {"Greco di Tufo", 2020, 2, 7, 1, 86, "Cena di pesce", "Pera, mandorla, minerale."},
    {"Dolcetto d'Alba", 2021, 1, 10, 12, 83, "Merenda sinoira", "Semplice e piacevole, da bere giovane."},
    {"Brunello di Montalcino", 2010, 3, 9, 30, 95, "Festa della vendemmia",
     "Grande annata: cuoio, tabacco, amarena; infinito."},
    {"Marsala Vergine", 2008, 1, 11, 11, 90, "Dopo cena", "Secco, noce e mallo, lunghissimo."},
};
// clang-format on

// The lot's drinking window, BERE_DAL and BERE_ENTRO, in the year `year`;
// never opening before its vintage.
std::pair<int, int> Window(const TLot& lot, int year) {
  // Both ends stay 0 only for wkNone, which returns early, and WriteLots leaves a field unset when
  // its end is 0.
  int from = 0, until = 0;
  switch (lot.kind) {
    // Both ends lie ahead: Barolo 2019 with 2 and 15, made in year Y, waits from Y+2 to Y+15.
    case wkWait:
      from = year + lot.first, until = year + lot.second;
      break;
    // Opened `first` years ago and lasting `second` more: Marsala Vergine 2008 with 10 and 20
    // gives Y-10 to Y+20.
    case wkReady:
      from = year - lot.first, until = year + lot.second;
      break;
    // Ends in the running year itself, so the lot is in its last year and `second` is unused:
    // Dolcetto d'Alba 2021 with 4 gives Y-4 to Y.
    case wkLastYear:
      from = year - lot.first, until = year;
      break;
    // `first` counts back to the end and `second` back from the end to the start: Barbaresco 2009
    // with 2 and 8 closed in Y-2 after opening in Y-10.
    case wkPast:
      until = year - lot.first, from = until - lot.second;
      break;
    case wkNone:
      return {0, 0};
  }
  // Only the start is raised to the vintage: for Barbaresco 2009, Y-10 becomes 2009 whenever Y is
  // below 2019; the end is left as computed.
  return {std::max(from, lot.vintage), until};
}

// Converts a UTF-8 literal with ToCp1252 into the bytes the tables' text fields get from this
// tool; names with accents, such as Gewürztraminer, are why the conversion is needed.
std::string Text(const char* utf8) {
  return talvesco::ToCp1252(QString::fromUtf8(utf8));
}

// The calendar day as DayNumber counts it, times the 86,400,000 milliseconds of a day, which is
// the form the DateTime fields are set in here.
double Day(int year, int month, int day) {
  return double(ruduv::DayNumber(year, month, day)) * 86'400'000.0;
}

// The label as the window stores a picture dropped on it.
std::string LabelBytes(const TSampleLabel& label) {
  // Draws the label and encodes it as PNG in memory, through a QBuffer over `png`, to have bytes
  // to hand on.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  talvesco::DrawSampleLabel(label).save(&buffer, "PNG");
  QString error;
  // Runs the PNG through LabelFromBytes as a dropped picture would be; a failure becomes an
  // exception carrying its message, which main prints before exiting 1.
  const std::optional<QByteArray> jpeg = talvesco::LabelFromBytes(png, label.wine, error);
  if (!jpeg) throw std::runtime_error(error.toStdString());
  return jpeg->toStdString();
}

// Appends one record per lot and sets its fields before Post; optional fields are left unset
// rather than given a zero or empty value.
void WriteLots(ruduv::TRuduvTable& table, int year) {
  for (const TLot& lot : kLots) {
    table.Append();
    table.FieldByName("VINO").setAsString(Text(lot.wine));
    table.FieldByName("ANNATA").setAsInteger(lot.vintage);
    table.FieldByName("FORMATO").setAsInteger(lot.format);
    table.FieldByName("QUANTITA").setAsInteger(lot.bottles);
    table.FieldByName("POSIZIONE").setAsString(Text(lot.place));
    table.FieldByName("PREZZO").setAsFloat(lot.price);
    // The purchase is never later than the year before the running one: Gavi 2023 bought after 1
    // year would be dated 2024, but in a run in a year Y up to 2024 it is dated Y-1.
    const int bought = std::min(lot.vintage + lot.boughtAfter, year - 1);
    // Each purchase falls on the 10th of its lot's month.
    table.FieldByName("ACQUISTO").setAsDateTime(Day(bought, lot.month, 10));
    table.FieldByName("FORNITORE").setAsString(Text(lot.supplier));
    const auto [from, until] = Window(lot, year);
    // An end of 0, as wkNone gives, leaves its field empty.
    if (from != 0) table.FieldByName("BERE_DAL").setAsInteger(from);
    if (until != 0) table.FieldByName("BERE_ENTRO").setAsInteger(until);
    // Only lots with a label index get a picture; the index must be below the four entries of
    // kLabels.
    if (lot.label >= 0) table.FieldByName("ETICHETTA").setAsString(LabelBytes(kLabels[lot.label]));
    if (lot.note != nullptr) table.FieldByName("NOTE").setAsString(Text(lot.note));
    table.Post();
  }
}

// Appends one record per tasting, dated `yearsAgo` years before the running one.
void WriteTastings(ruduv::TRuduvTable& table, int year) {
  for (const TTasting& tasting : kTastings) {
    table.Append();
    table.FieldByName("VINO").setAsString(Text(tasting.wine));
    table.FieldByName("ANNATA").setAsInteger(tasting.vintage);
    table.FieldByName("DATA").setAsDateTime(
        Day(year - tasting.yearsAgo, tasting.month, tasting.day));
    // A vote of 0 leaves VOTO empty, as for the Gavi tasting served too cold.
    if (tasting.vote != 0) table.FieldByName("VOTO").setAsInteger(tasting.vote);
    table.FieldByName("OCCASIONE").setAsString(Text(tasting.occasion));
    table.FieldByName("NOTE").setAsString(Text(tasting.note));
    table.Post();
  }
}

// Opens the table at `path`, which main has just created, fills it with `write`, and writes it to
// disk before closing; any exception from these steps reaches main.
void WriteTable(const std::string& path, const std::string& password,
                void (*write)(ruduv::TRuduvTable&, int), int year) {
  ruduv::TRuduvTable table;
  table.setTableName(path);
  // Set before Open; it is the same password CreateMissingCellarTables was given for the new
  // table.
  table.setPassword(password);
  table.Open();
  write(table, year);
  // The appended records are written by SaveToDisk, and Close comes only after it.
  table.SaveToDisk();
  table.Close();
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the folder, is accepted; a wrong count exits 2, apart from the 1 of a
  // failure.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_cellar FOLDER\n");
    return 2;
  }
  // The locale is set from the environment before any table is created or opened.
  ruduv::SetCurrentLocale(ruduv::TLocale::FromEnvironment());
  // The labels' texts need the fonts of a GUI application.
  QGuiApplication application(argc, argv);
  // The folder gets a trailing slash so that table file names can be appended directly.
  const std::string folder = std::string(argv[1]) + "/";
  // Read once and passed to the creation and to both writes, so all three use the same password.
  const QByteArray password = qgetenv("RUDUV_NEW_PASSWORD");
  // The year that every window, purchase and tasting date is counted from.
  const int year = QDate::currentDate().year();
  try {
    // Tables from an earlier run are removed first, so both are made anew by
    // CreateMissingCellarTables and the records below go into new tables; on a first build there
    // is nothing to remove.
    for (const char* file : {talvesco::kCellarTableFile, talvesco::kTastingsTableFile})
      QFile::remove(QFile::decodeName(QByteArray::fromStdString(folder + file)));
    talvesco::CreateMissingCellarTables(folder, password.toStdString());
    // The cellar table is filled first and the tastings second, each through WriteTable with its
    // own filler.
    WriteTable(folder + talvesco::kCellarTableFile, password.toStdString(), WriteLots, year);
    WriteTable(folder + talvesco::kTastingsTableFile, password.toStdString(), WriteTastings, year);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_cellar: %s\n", e.what());
    return 1;
  }
  return 0;
}
