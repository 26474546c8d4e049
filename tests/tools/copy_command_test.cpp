// ruduv copy: a table written again, re-keyed or unprotected.
#include <gtest/gtest.h>

#include <string>

#include "format/file_io.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

TEST_F(ToolTest, CopyRekeysAndUnprotectsExactly) {
  const std::string plain = WriteEveryType("plain.d");
  const std::string locked = Path("locked.d"), back = Path("back.d");
  {
    // The new password comes from RUDUV_NEW_PASSWORD, scoped to this block so the later copy keeps
    // the old one.
    ScopedEnv key("RUDUV_NEW_PASSWORD", "nuova");
    ASSERT_EQ(Run({"copy", plain, locked}), kExitOk) << err_.str();
  }
  ScopedEnv password("RUDUV_PASSWORD", "nuova");
  ASSERT_EQ(Run({"check", locked}), kExitOk);
  EXPECT_EQ(Run({"copy", locked, Path("same.d")}), kExitOk);  // keeps the password
  ASSERT_EQ(Run({"check", Path("same.d")}), kExitOk);
  EXPECT_EQ(out_.str(), "ok: 2 records, 14 fields, protected\n");
  {
    // An empty new password removes the protection.
    ScopedEnv key("RUDUV_NEW_PASSWORD", "");
    ASSERT_EQ(Run({"copy", locked, back}), kExitOk);
  }
  // Unprotecting must give back the plain file byte for byte, not only the same records.
  EXPECT_EQ(ReadWholeFile(back), ReadWholeFile(plain));
}

}  // namespace
}  // namespace ruduv::tool
