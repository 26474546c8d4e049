// The reader of visible records reads each field of each visible record as a
// row view reads it: the same bytes, the same nulls, the same texts, in the
// visible list's order, whatever the field's type.
#include "dataset/visible_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/variant.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// Values and nulls of every type: zero numbers, empty and missing texts, no
// date; the last row is left out by the filter.
std::vector<std::vector<Variant>> Rows() {
  // Stored dates and times count milliseconds.
  constexpr double kDay = 86'400'000.0;
  const Variant day = Variant::DateTime(738'000 * kDay);
  const Variant moment = Variant::DateTime(738'000 * kDay + kDay * 3 / 4);
  const Variant noon = Variant::DateTime(kDay / 2);
  return {
      {Variant("Barolo"), Variant("sì"), 2016, 12, true, 14.5, 32.9, day, noon, moment, 1,
       Variant("note")},
      {Variant("Arneis"), Variant(), 0, 0, false, 0.0, 0.0, Variant(), Variant(), Variant(), 2,
       Variant()},
      {Variant(""), Variant("x"), -3, -70000, true, -1.25, 0.01, day, Variant(), moment, 3,
       Variant("")},
      {Variant("Zibibbo"), Variant("no"), 2020, 5, false, 9.0, 8.0, day, noon, moment, 4,
       Variant("z")},
  };
}

TEST(VisibleRecordsTest, ReadsEveryFieldAsARowView) {
  ScopedLocale locale{"it_IT"};
  TestTable table("Table1", TableStream(AllFieldTypes(), Rows()));
  table.setIndexFieldNames("VINO");
  table.Open();
  table.setFilter("VINO <> 'Zibibbo'");
  table.setFiltered(true);
  ASSERT_EQ(table.RecordCount(), 3);

  TVisibleRecords records(table);
  ASSERT_EQ(records.Count(), 3);
  std::vector<std::string> order;
  for (int index = 0; index < records.Count(); ++index) {
    records.Select(index);
    TDataSet::TRowView view(table, index + 1);
    ASSERT_TRUE(view.Valid());
    for (TField* field : table.Fields()) {
      SCOPED_TRACE(field->FieldName() + " of record " + std::to_string(index + 1));
      const TVisibleRecords::TColumn column = records.Column(field);
      const auto size = static_cast<size_t>(field->DataSize());
      std::vector<uint8_t> viewed(size, 0xAA), read(size, 0x55);
      EXPECT_EQ(records.Read(column, read.data()), field->GetData(viewed.data()));
      EXPECT_EQ(read, viewed);
      std::string_view viewedText;
      if (table.ReadStoredText(*field, viewedText)) {
        EXPECT_TRUE(column.IsText());
        EXPECT_EQ(records.Text(column), viewedText);
      } else {
        EXPECT_FALSE(column.IsText());
        EXPECT_EQ(records.Text(column), "");
      }
    }
    order.push_back(std::string(records.Text(records.Column(&table.FieldByName("VINO")))));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"", "Arneis", "Barolo"}));
}

TEST(VisibleRecordsTest, ValuesInPlaceKeepTheirNulls) {
  ScopedLocale locale{"it_IT"};
  TestTable table("Table1", TableStream(AllFieldTypes(), Rows()));
  table.Open();
  TVisibleRecords records(table);
  const auto column = [&](const char* name) { return records.Column(&table.FieldByName(name)); };
  records.Select(1);  // Arneis: zero numbers, no date
  EXPECT_EQ(records.Value<int16_t>(column("ANNO")), std::optional<int16_t>(0));
  EXPECT_EQ(records.Value<double>(column("PREZZO")), std::optional<double>(0.0));
  EXPECT_EQ(records.Value<int32_t>(column("D")), std::nullopt);
  EXPECT_EQ(records.Value<double>(column("DT")), std::nullopt);
  EXPECT_EQ(records.ValueOr<int32_t>(column("D"), -1), -1);
  records.Select(0);  // Barolo
  EXPECT_EQ(records.Value<int16_t>(column("ANNO")), std::optional<int16_t>(2016));
  EXPECT_EQ(records.Value<int32_t>(column("N")), std::optional<int32_t>(12));
  EXPECT_EQ(records.Value<double>(column("COSTO")), std::optional<double>(32.9));
  EXPECT_TRUE(records.Value<int32_t>(column("D")).has_value());
  // A field of no stored value, or of another dataset, reads nothing.
  TestTable other("Table2", TableStream(AllFieldTypes(), Rows()));
  other.Open();
  const TVisibleRecords::TColumn foreign = records.Column(&other.FieldByName("ANNO"));
  EXPECT_EQ(records.Value<int16_t>(foreign), std::nullopt);
  EXPECT_EQ(records.Value<int16_t>(records.Column(nullptr)), std::nullopt);
}

}  // namespace
}  // namespace ruduv::testing
