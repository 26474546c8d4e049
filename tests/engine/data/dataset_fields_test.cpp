// Fields of a dataset: binding persistent fields, default fields, field
// lookup by name, calculated and lookup fields.
#include <gtest/gtest.h>

#include <memory>

#include "base/errors.h"
#include "memory_dataset.h"
#include "support/raised_text.h"
#include "support/test_support.h"

namespace ruduv::testing {
namespace {

std::vector<TFieldDef> WineDefinitions() {
  return {
      {"VINO", TDataType::String, 50}, {"ANNO", TDataType::Integer}, {"NOZIONI", TDataType::Memo}};
}

TEST(DatasetFieldsTest, PersistentFieldsBindByNameOrFailTheOpen) {
  ScopedLocale locale("it_IT");
  const struct {
    const char* name;
    TDataType type;
    int size;
    const char* result;
  } cases[] = {
      {"VINO", TDataType::String, 50, "no error"},
      {"vino", TDataType::String, 3, "no error"},  // any case, any String size
      {"ANNO", TDataType::Integer, 0, "no error"},
      {"NOZIONI", TDataType::Memo, 0, "no error"},
      {"PREZZO", TDataType::Float, 0, "Table1: Field 'PREZZO' not found"},
      {"ANNO", TDataType::SmallInt, 0,
       "Table1: Type mismatch for field 'ANNO', expecting: SmallInt actual: Integer"},
      {"NOZIONI", TDataType::String, 20,
       "Table1: Type mismatch for field 'NOZIONI', expecting: String actual: Memo"},
      {"VINO", TDataType::Memo, 0,
       "Table1: Type mismatch for field 'VINO', expecting: Memo actual: String"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(DataTypeName(c.type)));
    TMemoryDataSet table("Table1", WineDefinitions());
    // AddField hands ownership to the dataset and returns a reference to the field it now holds,
    // so `field` stays usable for the identity check below.
    TField& field = table.AddField(std::make_unique<TField>(c.name, c.type, c.size));
    // RaisedText turns a throw into its message, so success and each failure compare as one
    // string: "no error" or the exact text with the dataset name as prefix.
    EXPECT_EQ(RaisedText([&] { table.Open(); }), c.result);
    // The dataset is active only for the cases expected to succeed.
    EXPECT_EQ(table.Active(), std::string(c.result) == "no error");
    // A failed open keeps the persistent field and leaves the dataset closed.
    EXPECT_EQ(table.FieldCount(), 1);
    // The list holds the very field given to AddField, not a copy. Because a persistent field was
    // added, no default fields appear, and the count stays 1 even after a successful open.
    EXPECT_EQ(table.Fields()[0], &field);
  }
}

// With an empty dataset name the message has no "Table1: " prefix, and it names the field by its
// display label "Anno" rather than by the field name ANNO.
TEST(DatasetFieldsTest, TheMismatchMessageNamesTheDisplayLabel) {
  TMemoryDataSet table("", WineDefinitions());
  table.AddField(std::make_unique<TField>("ANNO", TDataType::String, 4)).setDisplayLabel("Anno");
  EXPECT_EQ(RaisedText([&] { table.Open(); }),
            "Type mismatch for field 'Anno', expecting: String actual: Integer");
}

// With no persistent fields, Open builds one field per definition and Close removes them, so the
// count goes from 3 back to 0.
TEST(DatasetFieldsTest, DefaultFieldsLiveFromOpenToClose) {
  ScopedLocale locale("it_IT");
  TMemoryDataSet table("Table1", WineDefinitions());
  table.Open();
  EXPECT_TRUE(table.DefaultFields());
  ASSERT_EQ(table.FieldCount(), 3);
  const struct {
    const char* name;
    TDataType type;
    int size;
    int fieldNo;
    TAlignment alignment;
  } expected[] = {{"VINO", TDataType::String, 50, 1, taLeftJustify},
                  {"ANNO", TDataType::Integer, 0, 2, taRightJustify},
                  {"NOZIONI", TDataType::Memo, 0, 3, taLeftJustify}};
  // FieldNo is 1-based in definition order. The Integer field is right-justified while the String
  // and Memo fields are left-justified, and each default field points back to its table.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TField& field = *table.Fields()[static_cast<size_t>(i)];
    EXPECT_EQ(field.FieldName(), expected[i].name);
    EXPECT_EQ(field.DataType(), expected[i].type);
    EXPECT_EQ(field.Size(), expected[i].size);
    EXPECT_EQ(field.FieldNo(), expected[i].fieldNo);
    EXPECT_EQ(field.Alignment(), expected[i].alignment);
    EXPECT_EQ(field.DataSet(), &table);
  }
  // FieldByName matches case-insensitively and returns the same object the list holds.
  EXPECT_EQ(&table.FieldByName("anno"), table.Fields()[1]);
  // FindField answers null for an unknown name, where FieldByName throws the dataset-prefixed
  // message checked next.
  EXPECT_EQ(table.FindField("PREZZO"), nullptr);
  try {
    table.FieldByName("PREZZO");
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Table1: Field 'PREZZO' not found");
  }
  try {
    // The same AddField that succeeded before Open is refused while the dataset is open.
    table.AddField(std::make_unique<TField>("X", TDataType::Integer));
    ADD_FAILURE() << "no error";
  } catch (const ERuduvError& e) {
    EXPECT_STREQ(e.what(), "Table1: Cannot perform this operation on an open dataset");
  }
  table.Close();
  EXPECT_EQ(table.FieldCount(), 0);
}

TEST(DatasetFieldsTest, FieldListsAndValuesByName) {
  ScopedLocale locale("it_IT");
  TMemoryDataSet table("Table1", WineDefinitions());
  // The row gives values for VINO and ANNO only; it is added before Open, which shows it as the
  // current record.
  table.AddRow({Variant("Barolo"), Variant(int64_t{2019})});
  table.Open();
  // The names are split on ';' with surrounding spaces trimmed and a trailing separator ignored.
  // The result follows the order of the text, ANNO before VINO, not the definition order.
  const std::vector<TField*> list = table.GetFieldList(" ANNO ; VINO;");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->FieldName(), "ANNO");
  EXPECT_EQ(list[1]->FieldName(), "VINO");
  // An empty name between two separators is an error rather than being skipped.
  EXPECT_THROW(table.GetFieldList("ANNO;;VINO"), ERuduvError);
  // One name yields a plain variant; several names yield a variant array in the listed order.
  EXPECT_EQ(table.FieldValues("VINO"), Variant("Barolo"));
  EXPECT_EQ(table.FieldValues("VINO;ANNO"),
            Variant(std::vector<Variant>{Variant("Barolo"), Variant(int64_t{2019})}));
  table.Edit();
  // setFieldValues needs edit mode and spreads the array over the named fields in order, so ANNO
  // becomes 2020.
  table.setFieldValues("VINO;ANNO", Variant(std::vector<Variant>{Variant("Barbera"), 2020}));
  EXPECT_EQ(table.FieldByName("ANNO").AsInteger(), 2020);
  // An array with fewer elements than the named fields is refused with EGeneralError.
  EXPECT_THROW(table.setFieldValues("VINO;ANNO", Variant(std::vector<Variant>{Variant("x")})),
               EGeneralError);
}

// A calculated field and a lookup field of a list of wines whose producer comes
// from another dataset.
TEST(DatasetFieldsTest, CalculatedAndLookupFieldsAreComputedPerRecord) {
  ScopedLocale locale("it_IT");
  TMemoryDataSet producers("Producers",
                           {{"CODICE", TDataType::Integer}, {"NOME", TDataType::String, 20}});
  producers.AddRow({1, Variant("Conterno")});
  producers.AddRow({2, Variant("Gaja")});
  producers.Open();

  TMemoryDataSet wines("Wines",
                       {{"VINO", TDataType::String, 20}, {"PRODUTTORE", TDataType::Integer}});
  wines.AddRow({Variant("Barolo"), 1});
  wines.AddRow({Variant("Barbaresco"), 2});
  wines.AddRow({Variant("Ignoto"), 9});
  // Persistent fields replace the default ones, so both data fields must be added for
  // FieldByName("VINO") to work inside the handler.
  wines.AddField(std::make_unique<TField>("VINO", TDataType::String, 20));
  wines.AddField(std::make_unique<TField>("PRODUTTORE", TDataType::Integer));
  TField& length =
      wines.AddField(std::make_unique<TField>("LUNGHEZZA", TDataType::Integer, 0, fkCalculated));
  TField& producer =
      wines.AddField(std::make_unique<TField>("NOME_PRODUTTORE", TDataType::String, 20, fkLookup));
  // The lookup takes the record's PRODUTTORE, finds the producers row whose CODICE equals it and
  // shows that row's NOME. For example, 2 matches CODICE 2 and gives "Gaja".
  producer.setLookupDataSet(&producers);
  producer.setKeyFields("PRODUTTORE");
  producer.setLookupKeyFields("CODICE");
  producer.setLookupResultField("NOME");
  int calculations = 0;
  // The handler runs with the dataset in dsCalcFields, and sets LUNGHEZZA from the byte length of
  // VINO: "Barolo" gives 6.
  wines.OnCalcFields = [&](TDataSet& d) {
    ++calculations;
    EXPECT_EQ(d.State(), dsCalcFields);
    length.setAsInteger(static_cast<int64_t>(d.FieldByName("VINO").AsString().size()));
  };
  wines.Open();
  // Neither non-data field has a physical column, so both report FieldNo -1.
  EXPECT_EQ(length.FieldNo(), -1);
  EXPECT_EQ(producer.FieldNo(), -1);
  // The calculated and lookup values share one buffer: LUNGHEZZA starts at offset 0 and
  // NOME_PRODUTTORE at 5. The total, 27, is that offset plus the 22 bytes the lookup field takes.
  EXPECT_EQ(length.Offset(), 0);
  EXPECT_EQ(producer.Offset(), 5);
  EXPECT_EQ(wines.CalcFieldsSize(), 5 + 22);
  EXPECT_EQ(calculations, 1);  // one fetch: without links the window holds one record

  const struct {
    int64_t length;
    const char* producer;
  } expected[] = {{6, "Conterno"}, {10, "Gaja"}, {6, ""}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.producer);
    EXPECT_EQ(length.AsInteger(), e.length);
    EXPECT_EQ(producer.AsString(), e.producer);
    EXPECT_EQ(producer.IsNull(), std::string(e.producer).empty());
    // Each move makes the dataset compute the fields afresh for the record it reaches.
    wines.Next();
  }
  // Writing a data field while editing computes the calculated fields again.
  wines.First();
  wines.Edit();
  // "Barolo Riserva" is 14 bytes, and the calculation sees the edited value at once.
  wines.FieldByName("VINO").setAsString("Barolo Riserva");
  EXPECT_EQ(length.AsInteger(), 14);
  // Changing the key field re-runs the lookup: producer 2 gives "Gaja".
  wines.FieldByName("PRODUTTORE").setAsInteger(2);
  EXPECT_EQ(producer.AsString(), "Gaja");
  // Cancel restores the stored row, and the recomputed lookup gives back the first producer.
  wines.Cancel();
  EXPECT_EQ(producer.AsString(), "Conterno");
}

}  // namespace
}  // namespace ruduv::testing
