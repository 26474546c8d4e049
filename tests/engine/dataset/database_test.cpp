/*
 * Checks TRuduvDatabase on its own: how it normalises the database path, its default date format,
 * and its lists of open and changed datasets, which grow on DatasetOpened and DatasetChanged and
 * shrink on DatasetSaved and DatasetClosed.
 */
#include "dataset/database.h"

#include <gtest/gtest.h>

namespace ruduv {
namespace {

// Exactly one separator ends every non-empty path, whether or not one was given; an empty path
// stays empty.
TEST(Database, PathGetsOneTrailingSeparator) {
  struct Case {
    const char* given;
    const char* stored;
  };
  const Case cases[] = {{"/home/anna/vini", "/home/anna/vini/"},
                        {"/home/anna/vini/", "/home/anna/vini/"},
                        {"", ""},
                        {"relative", "relative/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    TRuduvDatabase database;
    database.setDatabasePath(c.given);
    EXPECT_EQ(database.DatabasePath(), c.stored);
  }
}

TEST(Database, DefaultsAndDatasetLists) {
  TRuduvDatabase database;
  EXPECT_EQ(database.DateFormat(), "mm/dd/yyyy");
  EXPECT_EQ(database.DatabasePath(), "");
  auto* a = reinterpret_cast<VEziviRavazez*>(0x1000);
  auto* b = reinterpret_cast<VEziviRavazez*>(0x2000);
  database.DatasetOpened(a);
  database.DatasetOpened(a);
  database.DatasetOpened(b);
  database.DatasetChanged(a);
  database.DatasetChanged(a);
  database.DatasetChanged(b);
  // A dataset reported twice is listed once, in the order of the first report.
  EXPECT_EQ(database.OpenDatasets(), (std::vector<VEziviRavazez*>{a, b}));
  EXPECT_EQ(database.ChangedDatasets(), (std::vector<VEziviRavazez*>{a, b}));
  database.DatasetSaved(a);
  EXPECT_EQ(database.ChangedDatasets(), (std::vector<VEziviRavazez*>{b}));
  database.DatasetClosed(b);
  EXPECT_EQ(database.OpenDatasets(), (std::vector<VEziviRavazez*>{a}));
  // Closing b also takes it off the changed list.
  EXPECT_TRUE(database.ChangedDatasets().empty());
  database.DatasetClosed(a);
}

}  // namespace
}  // namespace ruduv
