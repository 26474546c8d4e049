// ruduv info: the kind, counts, fields and comment of a table.
#include <gtest/gtest.h>

#include <string>

#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

TEST_F(ToolTest, InfoOfPlainAndProtectedTables) {
  // An empty password gives a plain table, and "Cantina" should show on info's comment line. The
  // protected table is read only after RUDUV_PASSWORD is set below.
  const std::string plain = WriteEveryType("plain.d", "", "Cantina");
  const std::string locked = WriteEveryType("locked.d", "CORVASINE");
  ASSERT_EQ(Run({"info", plain}), kExitOk);
  EXPECT_NE(out_.str().find("kind:     plain\nrecords:  2\nfields:   14\n"), std::string::npos);
  EXPECT_NE(out_.str().find("  Note                 String       40\n"), std::string::npos);
  EXPECT_NE(out_.str().find("comment:  Cantina\n"), std::string::npos);

  ScopedEnv password("RUDUV_PASSWORD", "CORVASINE");
  ASSERT_EQ(Run({"info", locked}), kExitOk);
  EXPECT_NE(out_.str().find("kind:     protected\n"), std::string::npos);
}

}  // namespace
}  // namespace ruduv::tool
