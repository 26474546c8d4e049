// The wine card's description: every field it names elsewhere is one of its
// fields, the controls it names are named once, and the sample catalogue
// holds exactly its fields.
#include <QSet>
#include <QtTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataset/ruduv_table.h"
#include "support/test_support.h"
#include "window_test_session.h"
#include "wine_card.h"

using namespace talvesco;

class WineCardTest : public QObject {
  Q_OBJECT

 private slots:
  void everyFieldNamedIsDescribed();
  void controlsAreNamedOnce();
  void theSampleCatalogueHasTheCardsFields();
};

// Gathers each field name the card uses elsewhere (find, list, grid columns, panel rows, notes)
// and checks that Field accepts it, since Field reports an unknown name by throwing
// std::invalid_argument.
void WineCardTest::everyFieldNamedIsDescribed() {
  const TTableDescription& card = WineCard();
  std::vector<const char*> named(card.findFields.begin(), card.findFields.end());
  named.insert(named.end(), card.listFields.begin(), card.listFields.end());
  for (const TColumnDescription& column : card.columns) named.push_back(column.field);
  for (const TLabelledField& row : card.panel) named.push_back(row.field);
  QVERIFY(card.notes.has_value());
  named.push_back(card.notes->field);
  for (const char* field : named) {
    bool described = true;
    try {
      card.Field(field);
    } catch (const std::invalid_argument&) {
      described = false;
    }
    QVERIFY2(described, field);
  }
  // Field names must be distinct: a duplicate name would make the set smaller than the vector.
  QSet<QString> fields;
  for (const TFieldDescription& field : card.fields) fields << field.name;
  QCOMPARE(fields.size(), static_cast<qsizetype>(card.fields.size()));
  // A name outside the card's fields must throw too, so Field does not accept every name.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, card.Field("ANNATA"));
}

void WineCardTest::controlsAreNamedOnce() {
  const TTableDescription& card = WineCard();
  QSet<QString> names;
  qsizetype count = 0;
  // The notes row joins the panel rows so that its label and control names are checked against
  // theirs.
  std::vector<TLabelledField> rows = card.panel;
  rows.push_back(*card.notes);
  for (const TLabelledField& row : rows) {
    names << row.labelName << row.controlName;
    // Each row adds two names, so a set smaller than the count means two names collide, even a
    // label name with a control name.
    count += 2;
  }
  QCOMPARE(names.size(), count);
}

void WineCardTest::theSampleCatalogueHasTheCardsFields() {
  ruduv::TRuduvTable table;
  table.setTableName(SAMPLE_CATALOGUE_DIR "/vini.d");
  table.setPassword(talvesco::testing::kSamplePassword);
  table.setReadOnly(true);
  // Opening read-only with the sample password reads the file's own field definitions for
  // comparison.
  table.Open();
  const std::vector<ruduv::TFieldDef>& defined = table.FieldDefs().Items();
  const std::vector<TFieldDescription>& described = WineCard().fields;
  QCOMPARE(defined.size(), described.size());
  // Order matters: the i-th defined field must match the i-th described one.
  for (size_t i = 0; i < defined.size(); ++i) {
    QCOMPARE(defined[i].Name, std::string(described[i].name));
    QCOMPARE(defined[i].Type, described[i].type);
    // Size is compared only for String fields.
    if (described[i].type == ruduv::TDataType::String) QCOMPARE(defined[i].Size, described[i].size);
  }
  table.Close();
  table.setPassword("");  // the session forgets it
}

QTEST_MAIN(WineCardTest)
#include "wine_card_test.moc"
