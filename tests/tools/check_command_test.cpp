// ruduv check: "ok" or the reader's exact text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "format/file_io.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

TEST_F(ToolTest, CheckOfAProtectedTableNeedsItsPassword) {
  const std::string locked = WriteEveryType("locked.d", "CORVASINE");
  ASSERT_EQ(Run({"check", locked}), kExitTableError);
  EXPECT_EQ(err_.str(), std::string(msg::kInvalidPassword) + "\n");
  EXPECT_EQ(dialogs_.prompts, 1);  // the prompt was asked, and cancelled

  ScopedEnv password("RUDUV_PASSWORD", "CORVASINE");
  ASSERT_EQ(Run({"check", locked}), kExitOk);
  EXPECT_EQ(out_.str(), "ok: 2 records, 14 fields, protected\n");
}

TEST_F(ToolTest, CheckReportsTheReadersExactText) {
  const std::string path = WriteEveryType("cut.d");
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  bytes.resize(bytes.size() - 30);  // into the first record's memo; the second is gone
  ReplaceFile(path, bytes);
  EXPECT_EQ(Run({"check", path}), kExitTableError);
  EXPECT_EQ(err_.str(), "Number of records read (1) does not match declared record count (2)\n");
  EXPECT_EQ(Run({"check", Path("missing.d")}), kExitTableError);
  EXPECT_NE(err_.str().find("missing.d: No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace ruduv::tool
