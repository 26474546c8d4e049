// Passwords: the prompt, and the variables' UTF-8 keyed as Windows-1252.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "format/file_io.h"
#include "passwords.h"
#include "support/store_test_util.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

namespace fs = std::filesystem;

TEST_F(ToolTest, ThePromptOpensAProtectedTableWhenNoVariableIsSet) {
  const std::string locked = WriteEveryType("locked.d", "CORVASINE");
  dialogs_.passwordAnswers = {"sbagliata", "CORVASINE"};
  ASSERT_EQ(Run({"check", locked}), kExitOk) << err_.str();
  EXPECT_EQ(dialogs_.warnings, std::vector<std::string>{msg::kPasswordTryAgain});
}

// The engine keys the cipher with a password's Windows-1252 bytes; the tool is
// given UTF-8 and converts at its edge, refusing what has no Windows-1252 form.
TEST_F(ToolTest, PasswordsAreKeyedAsWindows1252) {
  const std::string locked = WriteEveryType("locked.d", "caff\xE8\x80");  // "caffè€"
  {
    ScopedEnv password("RUDUV_PASSWORD", "caff\xC3\xA8\xE2\x82\xAC");
    ASSERT_EQ(Run({"check", locked}), kExitOk) << err_.str();
    ScopedEnv key("RUDUV_NEW_PASSWORD", "perch\xC3\xA9");
    ASSERT_EQ(Run({"copy", locked, Path("copia.d")}), kExitOk) << err_.str();
  }
  TRuduvCursor copy;
  copy.password = "perch\xE9";
  const testing::LoadResult loaded = testing::Load(ReadWholeFile(Path("copia.d")), copy);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(copy.RecordCount(), 2);
  EXPECT_EQ(TypedPassword("perch\xC3\xA9"), "perch\xE9");

  // Refused, never keyed as something else; nothing is written.
  const struct {
    const char* variable;
    const char* value;
  } refused[] = {
      {"RUDUV_PASSWORD", "caff\xC4\x93"},      // a letter outside the code page
      {"RUDUV_PASSWORD", "caff\xE8\x80"},      // the code page's bytes are not UTF-8
      {"RUDUV_NEW_PASSWORD", "\xE2\x9C\x93"},  // a check mark
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.value);
    ScopedEnv password(c.variable, c.value);
    EXPECT_EQ(Run({"copy", locked, Path("rifiutata.d")}), kExitUsage);
    EXPECT_NE(
        err_.str().find(std::string(c.variable) + " holds a character without a Windows-1252 form"),
        std::string::npos)
        << err_.str();
    EXPECT_FALSE(fs::exists(Path("rifiutata.d")));
    EXPECT_EQ(dialogs_.prompts, 0);
  }
  EXPECT_THROW(TypedPassword("\xE2\x9C\x93"), UsageError);
}

}  // namespace
}  // namespace ruduv::tool
