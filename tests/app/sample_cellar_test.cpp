// The sample catalogue's cellar as the build made it: every lot and tasting
// names a card of the sample, with enough of them over enough wines; vintages
// of 2005 to 2023; lots that pass the window's checks; lots in each place of
// their drinking window in the year the sample was built; labels that are
// pictures as the window stores them.
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QtTest>
#include <map>

#include "cellar_checks.h"
#include "cellar_tables.h"
#include "data/field.h"
#include "dataset/ruduv_table.h"
#include "drinking_window.h"
#include "label_picture.h"
#include "support/test_support.h"
#include "text_convert.h"

using namespace talvesco;

namespace {

constexpr const char* kPassword = "CORVASINE";

QString SamplePath(const char* file) {
  return QStringLiteral(SAMPLE_CATALOGUE_DIR "/") + file;
}

// The table `file` of the sample, open read-only.
std::unique_ptr<ruduv::TRuduvTable> OpenSample(const char* file) {
  auto table = std::make_unique<ruduv::TRuduvTable>();
  table->setTableName(QFile::encodeName(SamplePath(file)).toStdString());
  table->setPassword(kPassword);
  table->setReadOnly(true);
  table->Open();
  return table;
}

QString Wine(ruduv::TDataSet& table) {
  return ToQString(table.FieldByName("VINO").AsString());
}

}  // namespace

class SampleCellarTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { locale_ = std::make_unique<ruduv::testing::ScopedLocale>("it_IT"); }
  void cleanup() { locale_.reset(); }
  void theLotsAreOfTheSamplesWines();
  void theTastingsAreOfTheSamplesWines();

 private:
  QSet<QString> Cards();

  std::unique_ptr<ruduv::testing::ScopedLocale> locale_;
};

QSet<QString> SampleCellarTest::Cards() {
  QSet<QString> cards;
  const auto table = OpenSample("vini.d");
  for (table->First(); !table->Eof(); table->Next()) cards << Wine(*table);
  return cards;
}

void SampleCellarTest::theLotsAreOfTheSamplesWines() {
  const QSet<QString> cards = Cards();
  // The windows count from the year the build made the sample in.
  const int built = QFileInfo(SamplePath(kCellarTableFile)).lastModified().date().year();
  const auto lots = OpenSample(kCellarTableFile);
  QVERIFY(lots->RecordCount() >= 40);
  QSet<QString> wines;
  std::map<TDrinkingState, int> states;
  int labels = 0;
  for (lots->First(); !lots->Eof(); lots->Next()) {
    const QString wine = Wine(*lots);
    const int vintage = static_cast<int>(lots->FieldByName("ANNATA").AsInteger());
    QVERIFY2(cards.contains(wine), qPrintable(wine));
    wines << wine;
    QVERIFY2(vintage >= 2005 && vintage <= 2023, qPrintable(wine));
    QVERIFY(lots->FieldByName("QUANTITA").AsInteger() > 0);
    try {
      CheckLot(*lots, built);
    } catch (const std::exception& e) {
      QFAIL(qPrintable(wine + ": " + QString::fromUtf8(e.what())));
    }
    const int from = static_cast<int>(lots->FieldByName("BERE_DAL").AsInteger());
    if (from != 0) QVERIFY2(from >= vintage, qPrintable(wine));
    ++states[DrinkingState(from, static_cast<int>(lots->FieldByName("BERE_ENTRO").AsInteger()),
                           built)];
    const QByteArray label = QByteArray::fromStdString(lots->FieldByName("ETICHETTA").AsString());
    if (label.isEmpty()) continue;
    ++labels;
    QVERIFY2(label.startsWith("\xFF\xD8\xFF"), qPrintable(wine));
    const QImage picture = QImage::fromData(label, "JPEG");
    QVERIFY2(!picture.isNull(), qPrintable(wine));
    QVERIFY(std::max(picture.width(), picture.height()) <= kLabelLongSide);
  }
  QVERIFY2(wines.size() >= 25, qPrintable(QString::number(wines.size())));
  QVERIFY(labels >= 3);
  for (const TDrinkingState state : {dwWait, dwReady, dwLastYear, dwPast})
    QVERIFY2(states[state] >= 2, qPrintable(DrinkingStateText(state)));
}

void SampleCellarTest::theTastingsAreOfTheSamplesWines() {
  const QSet<QString> cards = Cards();
  const auto tastings = OpenSample(kTastingsTableFile);
  QVERIFY(tastings->RecordCount() >= 12);
  for (tastings->First(); !tastings->Eof(); tastings->Next()) {
    const QString wine = Wine(*tastings);
    QVERIFY2(cards.contains(wine), qPrintable(wine));
    QVERIFY(!tastings->FieldByName("DATA").IsNull());
    try {
      CheckTasting(*tastings);
    } catch (const std::exception& e) {
      QFAIL(qPrintable(wine + ": " + QString::fromUtf8(e.what())));
    }
  }
}

QTEST_MAIN(SampleCellarTest)
#include "sample_cellar_test.moc"
