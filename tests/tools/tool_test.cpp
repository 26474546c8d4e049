// The command line: commands, usage errors and the help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

TEST_F(ToolTest, UsageErrorsExitWithTwo) {
  const std::string path = WriteEveryType("t.d");
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"frob"},
      {"dump"},
      {"dump", path, "--format"},
      {"dump", path, "--format", "xml"},
      {"dump", path, "--password", "x"},
      {"dump", path, path},
      {"dump", path, "--order"},
      {"dump", path, "--locate"},
      {"dump", path, "--locate", "VINO"},
      {"dump", path, "--locate", "VINO=\xE2\x82\xAC\xE2\x82\xAD"},
      {"dump", path, "--filter"},
      {"dump", path, "--filter", "VINO = '\u2713'"},
      {"info"},
      {"check", path, path},
      {"copy", path},
      {"create", path},
      {"create", "--fields", "A:Integer"},
      {"create", path, "--fields"},
      {"create", path, path, "--fields", "A:Integer"},
      {"import", path},
      {"export", path},
      {"export", path, "--format", "csv"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    EXPECT_EQ(Run(line), kExitUsage);
    EXPECT_FALSE(err_.str().empty());
    EXPECT_TRUE(out_.str().empty());
  }
  EXPECT_EQ(Run({"--help"}), kExitOk);
  EXPECT_NE(out_.str().find("usage: ruduv"), std::string::npos);
}

}  // namespace
}  // namespace ruduv::tool
