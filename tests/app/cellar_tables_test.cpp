// The cellar's tables: made beside a catalogue that has none, never over a
// file that is there, with the described fields, protected; the ruduv tool
// reads and writes them as any table; a lot's drinking window by year; and the
// checks that refuse a lot or a tasting at post.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cellar_checks.h"
#include "cellar_tables.h"
#include "data/field.h"
#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "drinking_window.h"
#include "file_bytes.h"
#include "lot_texts.h"
#include "support/test_support.h"
#include "text_convert.h"
#include "tool.h"

using namespace talvesco;
using talvesco::testing::FileBytes;
using talvesco::testing::WriteFile;

namespace {

// The one password shared by every test: set for the tool in the environment, passed to
// CreateMissingCellarTables and to each table opened here, so tables made by one can be opened by
// the others.
constexpr const char* kPassword = "CORVASINE";

}  // namespace

// Each test runs against a fresh temporary folder used as the catalogue's directory, under an
// Italian locale; init makes both and cleanup drops them, so no test sees another's files.
class CellarTablesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void theMissingTablesAreMadeWithTheirFields();
  void aFileThereIsNeverWrittenOver();
  void theToolReadsAndWritesThem();
  void drinkingStateByYear_data();
  void drinkingStateByYear();
  void vintagesAndSizesAreShownAsOnALabel();
  void aLotOutOfBoundsIsRefusedAtPost_data();
  void aLotOutOfBoundsIsRefusedAtPost();
  void aVoteOutOfBoundsIsRefusedAtPost();

 private:
  // Ends in a slash because callers append a file name straight onto it, as in Directory() + file.
  std::string Directory() const { return QFile::encodeName(folder_->path() + "/").toStdString(); }
  QString Path(const char* file) const { return folder_->filePath(file); }
  // Runs the ruduv tool in this process; its standard output, empty when it
  // failed.
  std::string Tool(const std::vector<std::string>& args);

  // Held from init to cleanup so Italian number formats, with a decimal comma as in "0,75 l" and
  // "-0,01", apply throughout each test.
  std::unique_ptr<ruduv::testing::ScopedLocale> locale_;
  std::unique_ptr<QTemporaryDir> folder_;
};

void CellarTablesTest::initTestCase() {
  // Tool() passes no password among its arguments, so the protected tables the tool opens depend
  // on these variables; both hold the same value.
  qputenv("RUDUV_PASSWORD", kPassword);
  qputenv("RUDUV_NEW_PASSWORD", kPassword);
}

void CellarTablesTest::init() {
  // The locale is made before the folder, and cleanup drops it after the folder.
  locale_ = std::make_unique<ruduv::testing::ScopedLocale>("it_IT");
  folder_ = std::make_unique<QTemporaryDir>();
  // Without a usable temporary directory every file path below would be wrong, so the test stops
  // here.
  QVERIFY(folder_->isValid());
}

void CellarTablesTest::cleanup() {
  folder_.reset();
  locale_.reset();
}

std::string CellarTablesTest::Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  // The tool's error stream is logged only when it fails; a run that succeeds but prints nothing
  // also returns empty, so callers checking for a non-empty result rely on the command printing
  // something.
  if (ruduv::tool::RunTool(args, {out, err}) != ruduv::tool::kExitOk) {
    qWarning("ruduv: %s", err.str().c_str());
    return {};
  }
  return out.str();
}

void CellarTablesTest::theMissingTablesAreMadeWithTheirFields() {
  // On a folder with neither file, the call reports true because it made tables.
  QVERIFY(CreateMissingCellarTables(Directory(), kPassword));
  // The password was not left in the session for others to open with.
  QVERIFY(ruduv::Session().RememberedPasswords().empty());
  // Pairs each table's file with its described layout so the two can be compared field by field.
  for (const auto& [file, described] :
       {std::pair{kCellarTableFile, &CellarLot()}, std::pair{kTastingsTableFile, &Tasting()}}) {
    // Protected, as the catalogue is.
    QCOMPARE(FileBytes(Path(file)).at(4), 'P');
    ruduv::TRuduvTable table;
    table.setTableName(Directory() + file);
    table.setPassword(kPassword);
    // Opened read-only so checking the layout leaves the new file untouched.
    table.setReadOnly(true);
    table.Open();
    QCOMPARE(table.RecordCount(), 0);
    const std::vector<ruduv::TFieldDef>& defined = table.FieldDefs().Items();
    // Sizes are compared first, so indexing described->fields inside the loop stays in range.
    QCOMPARE(defined.size(), described->fields.size());
    for (size_t i = 0; i < defined.size(); ++i) {
      QCOMPARE(defined[i].Name, std::string(described->fields[i].name));
      QCOMPARE(defined[i].Type, described->fields[i].type);
      QCOMPARE(defined[i].Size, described->fields[i].size);
    }
    table.Close();
    // Clearing the password leaves the session empty for the next file and the next test.
    table.setPassword("");  // the session forgets it
  }
}

void CellarTablesTest::aFileThereIsNeverWrittenOver() {
  // A catalogue whose cellar has its lots but lost its tastings gets only the
  // tastings; one that has both gets nothing.
  WriteFile(Path(kCellarTableFile), "not a table");
  // Still true: only the tastings file was missing, and that one is made.
  QVERIFY(CreateMissingCellarTables(Directory(), kPassword));
  // The junk cellar file is left byte for byte, so an existing file is never replaced.
  QCOMPARE(FileBytes(Path(kCellarTableFile)), QByteArray("not a table"));
  const QByteArray tastings = FileBytes(Path(kTastingsTableFile));
  QVERIFY(!tastings.isEmpty());
  // With both files present nothing is made and the call reports false; the tastings file made a
  // moment ago keeps its bytes.
  QVERIFY(!CreateMissingCellarTables(Directory(), kPassword));
  QCOMPARE(FileBytes(Path(kTastingsTableFile)), tastings);
  // Nor is a link followed to make a file where it leads.
  QVERIFY(QFile::remove(Path(kTastingsTableFile)));
  // A dangling link takes the tastings file's place, pointing at a file that does not exist.
  QVERIFY(QFile::link(folder_->filePath("nowhere.d"), Path(kTastingsTableFile)));
  // The link counts as a file that is there, so nothing is made and the call reports false.
  QVERIFY(!CreateMissingCellarTables(Directory(), kPassword));
  // Nor is the file the link points to created.
  QVERIFY(!QFile::exists(folder_->filePath("nowhere.d")));
}

void CellarTablesTest::theToolReadsAndWritesThem() {
  QVERIFY(CreateMissingCellarTables(Directory(), kPassword));
  const std::string lots = (Path(kCellarTableFile)).toStdString();
  const std::string tastings = (Path(kTastingsTableFile)).toStdString();
  const std::string info = Tool({"info", lots});
  // The tool's info output reports the table as protected and lists the ETICHETTA field.
  QVERIFY2(info.find("protected") != std::string::npos, info.c_str());
  QVERIFY2(info.find("ETICHETTA") != std::string::npos, info.c_str());

  // Every kind of field the cellar has goes in and comes out as it was.
  const QByteArray lotsCsv =
      "VINO,ANNATA,FORMATO,QUANTITA,POSIZIONE,PREZZO,ACQUISTO,FORNITORE,BERE_DAL,BERE_ENTRO,"
      "ETICHETTA,NOTE\r\n"
      "Barolo,2016,750,6,\"Scaffale A, ripiano 2\",42.5,2021-03-14,Enoteca Ricci,2024,2036,"
      "iVBORw0KGgo=,\"Regalo di Natale\r\nda Carla\"\r\n"
      "Franciacorta,0,1500,1,Cantinetta,0,,,0,0,,\r\n";
  const QString lotsFile = folder_->filePath("cantina.csv");
  WriteFile(lotsFile, lotsCsv);
  QVERIFY(!Tool({"import", lotsFile.toStdString(), lots}).empty());
  const QString exported = folder_->filePath("esportato.csv");
  QVERIFY(!Tool({"export", lots, exported.toStdString()}).empty());
  QCOMPARE(FileBytes(exported), lotsCsv);
  // The filter keeps only the 2016 row; Franciacorta, with vintage 0, must not appear.
  const std::string dump = Tool({"dump", lots, "--filter", "ANNATA = 2016"});
  QVERIFY2(dump.find("Enoteca Ricci") != std::string::npos, dump.c_str());
  QVERIFY2(dump.find("Franciacorta") == std::string::npos, dump.c_str());

  const QByteArray tastingsCsv =
      "VINO,ANNATA,DATA,VOTO,OCCASIONE,NOTE\r\n"
      "Barolo,2016,2026-11-01,92,Cena con gli amici,Tannino ancora vivo\r\n";
  const QString tastingsFile = folder_->filePath("assaggi.csv");
  WriteFile(tastingsFile, tastingsCsv);
  QVERIFY(!Tool({"import", tastingsFile.toStdString(), tastings}).empty());
  QVERIFY(!Tool({"export", tastings, exported.toStdString()}).empty());
  QCOMPARE(FileBytes(exported), tastingsCsv);
  // The tool reports exactly one record in the tastings table.
  QVERIFY(Tool({"info", tastings}).find("records:  1\n") != std::string::npos);
}

void CellarTablesTest::vintagesAndSizesAreShownAsOnALabel() {
  // Millilitres become litres with a comma and no trailing zeros: 375 gives "0,375 l", 1500 gives
  // "1,5 l", 3000 gives "3 l", and 0 still gives "0 l".
  const std::pair<int, const char*> sizes[] = {
      {750, "0,75 l"}, {375, "0,375 l"}, {1500, "1,5 l"}, {3000, "3 l"}, {187, "0,187 l"}, {0, "0 l"},
  };
  for (const auto& [millilitres, text] : sizes) QCOMPARE(BottleSizeText(millilitres), text);
  // Vintage 0 means a wine without a vintage, shown as "s.a.".
  QCOMPARE(VintageText(0), "s.a.");
  QCOMPARE(VintageText(2016), "2016");

  // A lot's fields show them; editing shows the numbers.
  ruduv::TRuduvTable lots;
  // An in-memory table with no file name: fields declared and defined, then ShowLotTexts applied
  // before Open so display texts take the label forms.
  DeclareFields(CellarLot(), lots);
  DefineFields(CellarLot(), lots.FieldDefs());
  ShowLotTexts(lots);
  lots.Open();
  lots.Append();
  ruduv::TField& vintage = lots.FieldByName("ANNATA");
  ruduv::TField& size = lots.FieldByName("FORMATO");
  // A freshly appended record already shows "s.a." for its vintage, yet an empty text for its
  // size.
  QCOMPARE(vintage.DisplayText(), "s.a.");
  QVERIFY(size.DisplayText().empty());
  vintage.setAsInteger(2016);
  size.setAsInteger(1500);
  QCOMPARE(vintage.DisplayText(), "2016");
  QCOMPARE(size.DisplayText(), "1,5 l");
  // Text, the editing form, keeps the raw number while DisplayText shows litres.
  QCOMPARE(size.Text(), "1500");
  // Cancel throws away the appended record.
  lots.Cancel();
}

void CellarTablesTest::drinkingStateByYear_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("until");
  QTest::addColumn<int>("year");
  QTest::addColumn<int>("state");
  QTest::addColumn<QString>("text");
  // The year is 2026 in every case; 0 in from or until means that bound is absent. Example: a
  // window of 2026 to 2026 in 2026 gives dwLastYear, not dwReady, so the last year wins when the
  // first and last years are the same.
  const struct {
    const char* name;
    int from, until, year;
    TDrinkingState state;
    const char* text;
  } cases[] = {
      {"no window", 0, 0, 2026, dwNoWindow, ""},
      {"before the first year", 2028, 2035, 2026, dwWait, "da aspettare"},
      {"the first year", 2026, 2035, 2026, dwReady, "pronto"},
      {"within", 2020, 2030, 2026, dwReady, "pronto"},
      {"the last year", 2020, 2026, 2026, dwLastYear, "ultimo anno"},
      {"a window of one year, that year", 2026, 2026, 2026, dwLastYear, "ultimo anno"},
      {"a window of one year, before", 2027, 2027, 2026, dwWait, "da aspettare"},
      {"after the last year", 2015, 2025, 2026, dwPast, "oltre"},
      {"only a first year, before it", 2030, 0, 2026, dwWait, "da aspettare"},
      {"only a first year, after it", 2010, 0, 2026, dwReady, "pronto"},
      {"only a last year, before it", 0, 2030, 2026, dwReady, "pronto"},
      {"only a last year, that year", 0, 2026, 2026, dwLastYear, "ultimo anno"},
      {"only a last year, after it", 0, 2020, 2026, dwPast, "oltre"},
  };
  // The state goes in as an int, matching the int column.
  for (const auto& c : cases)
    QTest::newRow(c.name) << c.from << c.until << c.year << static_cast<int>(c.state)
                          << QString(c.text);
}

void CellarTablesTest::drinkingStateByYear() {
  QFETCH(int, from);
  QFETCH(int, until);
  QFETCH(int, year);
  QFETCH(int, state);
  QFETCH(QString, text);
  // DrinkingState is called twice, once to check the state and once to feed DrinkingStateText.
  QCOMPARE(static_cast<int>(DrinkingState(from, until, year)), state);
  QCOMPARE(DrinkingStateText(DrinkingState(from, until, year)), text);
}

namespace {

// A new lot table in memory whose posts are checked as in the year 2026.
struct TCheckedLots {
  // Only DefineFields is called here, and checks use a fixed year of 2026, so the vintage bound of
  // next year is 2027.
  TCheckedLots() {
    DefineFields(CellarLot(), table.FieldDefs());
    // CheckLot refuses by throwing from inside Post, which is what Refusal catches.
    table.BeforePost = [](ruduv::TDataSet& lot) { CheckLot(lot, 2026); };
    table.Open();
  }
  ruduv::TRuduvTable table;
};

// The field's refusal when posting, or an empty text when the post went.
QString Refusal(ruduv::TDataSet& dataSet, std::string* field = nullptr) {
  // Only ERefusedValue is caught; any other exception escapes and fails the test.
  try {
    dataSet.Post();
  } catch (const ERefusedValue& refused) {
    // The refused field's name is written only when a refusal happened and a pointer was given.
    if (field != nullptr) *field = refused.Field();
    return QString::fromUtf8(refused.what());
  }
  return {};
}

}  // namespace

void CellarTablesTest::aLotOutOfBoundsIsRefusedAtPost_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("refusal");
  // %1 is filled with the value typed; the upper bound 2027 is the checking year 2026 plus one.
  const QString vintage =
      "Annata: %1 non è un'annata possibile: va da 1800 a 2027, o 0 per un vino senza annata.";
  QTest::newRow("vintage before 1800") << "ANNATA"
                                       << "1799" << vintage.arg(1799);
  QTest::newRow("vintage after next year") << "ANNATA"
                                           << "2028" << vintage.arg(2028);
  QTest::newRow("vintage negative") << "ANNATA"
                                    << "-5" << vintage.arg(-5);
  // Both bounds, 1800 and 2027, are accepted, as is 0.
  QTest::newRow("vintage 1800") << "ANNATA"
                                << "1800"
                                << "";
  QTest::newRow("vintage next year") << "ANNATA"
                                     << "2027"
                                     << "";
  QTest::newRow("no vintage") << "ANNATA"
                              << "0"
                              << "";
  // A lot with no bottles left, 0, is accepted; only negatives are refused.
  QTest::newRow("bottles below 0") << "QUANTITA"
                                   << "-1"
                                   << "Bottiglie: le bottiglie non possono essere meno di 0 (-1).";
  QTest::newRow("no bottles left") << "QUANTITA"
                                   << "0"
                                   << "";
  // The price is typed with a decimal comma, as the Italian locale reads it.
  QTest::newRow("price below 0") << "PREZZO"
                                 << "-0,01"
                                 << "Prezzo: il prezzo non può essere negativo.";
  // BERE_DAL is 2020 in every row; 2019 comes before it and is refused, while 2020, a one-year
  // window, is accepted.
  QTest::newRow("window backwards") << "BERE_ENTRO"
                                    << "2019"
                                    << "Bere entro: 2019 viene prima di «Bere dal» (2020).";
  QTest::newRow("window of one year") << "BERE_ENTRO"
                                      << "2020"
                                      << "";
}

void CellarTablesTest::aLotOutOfBoundsIsRefusedAtPost() {
  QFETCH(QString, field);
  QFETCH(QString, value);
  QFETCH(QString, refusal);
  // A fresh table for each row, so earlier posts never affect this one.
  TCheckedLots lots;
  ruduv::TRuduvTable& table = lots.table;
  // Inserting, then editing the record posted: either way a refusal leaves
  // the record in its state with the value typed.
  table.Append();
  // These base values pass the checks; the field under test then overwrites one of them, replacing
  // vintage 2016 in the ANNATA rows.
  table.FieldByName("VINO").setAsString("Barolo");
  table.FieldByName("ANNATA").setAsString("2016");
  table.FieldByName("BERE_DAL").setAsString("2020");
  // ToCp1252 converts to the table's byte encoding; ToQString converts back when the value is
  // compared.
  table.FieldByName(field.toStdString()).setAsString(ToCp1252(value));
  std::string refusedField;
  QCOMPARE(Refusal(table, &refusedField), refusal);
  // An accepted value posts and leaves browse mode, so the editing pass is skipped.
  if (refusal.isEmpty()) {
    QCOMPARE(table.State(), ruduv::dsBrowse);
    return;
  }
  QCOMPARE(refusedField, field.toStdString());
  QCOMPARE(table.State(), ruduv::dsInsert);
  QCOMPARE(ToQString(table.FieldByName(field.toStdString()).AsString()), value);
  // Discards the refused insert before the second pass.
  table.Cancel();

  // This record has no vintage set and passes the checks; its Post is not wrapped in Refusal, so a
  // refusal here would fail the test.
  table.Append();
  table.FieldByName("VINO").setAsString("Barolo");
  table.FieldByName("BERE_DAL").setAsString("2020");
  table.Post();
  table.Edit();
  table.FieldByName(field.toStdString()).setAsString(ToCp1252(value));
  QCOMPARE(Refusal(table), refusal);
  // A refused edit stays in dsEdit with the typed value kept.
  QCOMPARE(table.State(), ruduv::dsEdit);
  QCOMPARE(ToQString(table.FieldByName(field.toStdString()).AsString()), value);
}

void CellarTablesTest::aVoteOutOfBoundsIsRefusedAtPost() {
  ruduv::TRuduvTable table;
  // A tastings table in memory whose posts are checked by CheckTasting, which takes no year.
  DefineFields(Tasting(), table.FieldDefs());
  table.BeforePost = [](ruduv::TDataSet& tasting) { CheckTasting(tasting); };
  table.Open();
  const struct {
    const char* vote;
    const char* refusal;
  } cases[] = {
      {"101", "Voto: 101 non è un voto possibile: va da 0 a 100, o resta vuoto."},
      {"-1", "Voto: -1 non è un voto possibile: va da 0 a 100, o resta vuoto."},
      {"100", ""},
      {"0", ""},
      {"", ""},
  };
  // Every case appends into the same table; accepted records stay posted, refused ones are
  // cancelled, so each Append starts from browse mode.
  for (const auto& c : cases) {
    table.Append();
    table.FieldByName("VINO").setAsString("Barolo");
    table.FieldByName("VOTO").setAsString(c.vote);
    QCOMPARE(Refusal(table), QString::fromUtf8(c.refusal));
    // The expected state follows from whether the case's refusal text is empty.
    QCOMPARE(table.State(), *c.refusal != '\0' ? ruduv::dsInsert : ruduv::dsBrowse);
    if (table.State() == ruduv::dsInsert) table.Cancel();
  }
}

// Q_OBJECT on a class defined in this file needs the moc output included after QTEST_MAIN.
QTEST_MAIN(CellarTablesTest)
#include "cellar_tables_test.moc"
