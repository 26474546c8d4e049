// Number texts do not depend on the C library's LC_NUMERIC: a Qt program sets
// the process locale from the environment, and under it_IT printf writes ","
// where the engine expects ".". Every text here must be what the engine's own
// locale gives, whatever the C library's says.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "locale/number_text.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

// The C library's numeric locale set for the life of the object.
class ScopedCNumeric {
 public:
  explicit ScopedCNumeric(const char* name) : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    set_ = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~ScopedCNumeric() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  bool Set() const { return set_; }

 private:
  std::string saved_;
  bool set_ = false;
};

class CNumericLocaleTest : public ::testing::TestWithParam<const char*> {
 protected:
  CNumericLocaleTest() : locale_(GetParam()) {
    EXPECT_TRUE(numeric_.Set()) << "it_IT.UTF-8 is missing: scripts/setup.sh generates it";
  }
  ScopedCNumeric numeric_{"it_IT.UTF-8"};
  ScopedLocale locale_;
};

TEST_P(CNumericLocaleTest, FloatsReadAndFilterInTheEnginesOwnLocale) {
  const bool italian = std::string(GetParam()) == "it_IT";
  const std::string oneAndHalf = italian ? "1,5" : "1.5";
  TestTable table("Table1", TableStream({{"PREZZO", TDataType::Float}, {"N", TDataType::Integer}},
                                        {{1.5, 1}, {2.25, 2}, {1.0e-7, 3}, {1234567.125, 4}}));
  table.Open();
  TField& price = table.FieldByName("PREZZO");
  EXPECT_EQ(price.DisplayText(), oneAndHalf);  // the display format "0.######"
  EXPECT_EQ(price.AsString(), oneAndHalf);
  EXPECT_EQ(price.Value().ToString(), oneAndHalf);
  table.Last();
  EXPECT_EQ(price.DisplayText(), italian ? "1234567,125" : "1234567.125");

  table.setFilter("PREZZO LIKE '" + oneAndHalf + "*'");
  table.setFiltered(true);
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 1);
  table.setFilter(italian ? "PREZZO = 2,25" : "PREZZO = 2.25");
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("N").AsInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(Locales, CNumericLocaleTest, ::testing::Values("it_IT", "en_US"));

TEST(NumberTextTest, WritesThePointWhateverTheCLibrarySays) {
  ScopedCNumeric numeric("it_IT.UTF-8");
  ASSERT_TRUE(numeric.Set());
  const struct {
    std::string text, expected;
  } cases[] = {{FixedPointText(1.5, 2), "1.50"},
               {FixedPointText(-0.125, 6), "-0.125000"},
               {FixedPointText(1e20, 0), "100000000000000000000"},
               {GeneralNumberText(1.5e-7, 15), "1.5E-07"},
               {GeneralNumberText(0.1, 15), "0.1"},
               {GeneralNumberText(123456789012345678.0, 15), "1.23456789012346E+17"}};
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace ruduv::testing
