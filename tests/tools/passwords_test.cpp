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

// RUDUV_PASSWORD opens protected tables; it never protects a plain one. A
// table keeps its own kind through import, a copy its source's kind and
// password (unless RUDUV_NEW_PASSWORD says otherwise), and info and check
// report the file's own kind.
TEST_F(ToolTest, RuduvPasswordNeverProtectsAPlainTable) {
  const std::string plain = WriteEveryType("plain.d");
  const std::string locked = WriteEveryType("locked.d", "CORVASINE");
  const std::string csv = Path("vini.csv");
  ASSERT_EQ(Run({"export", plain, csv}), kExitOk) << err_.str();
  {
    ScopedEnv password("RUDUV_PASSWORD", "sbagliata");  // a typo
    ASSERT_EQ(Run({"info", plain}), kExitOk) << err_.str();
    EXPECT_NE(out_.str().find("kind:     plain\n"), std::string::npos) << out_.str();
    ASSERT_EQ(Run({"check", plain}), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), "ok: 2 records, 14 fields\n");
    ASSERT_EQ(Run({"copy", plain, Path("copia.d")}), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), "copied 2 records to " + Path("copia.d") + " (plain)\n");
    ASSERT_EQ(Run({"import", csv, plain}), kExitOk) << err_.str();
  }
  EXPECT_EQ(ReadWholeFile(Path("copia.d")), ReadWholeFile(WriteEveryType("again.d")));
  // Read again with no password at all, and nothing asked.
  for (const std::string& path : {plain, Path("copia.d")}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(Run({"info", path}), kExitOk) << err_.str();
    EXPECT_NE(out_.str().find("kind:     plain\n"), std::string::npos) << out_.str();
  }
  ASSERT_EQ(Run({"check", plain}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "ok: 4 records, 14 fields\n");
  EXPECT_EQ(dialogs_.prompts, 0);

  // A protected table keeps its own password, whichever one opened it.
  {
    ScopedEnv password("RUDUV_PASSWORD", "CORVASINE");
    ASSERT_EQ(Run({"copy", locked, Path("copia2.d")}), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), "copied 2 records to " + Path("copia2.d") + " (protected)\n");
    ASSERT_EQ(Run({"import", csv, locked}), kExitOk) << err_.str();
    ASSERT_EQ(Run({"info", locked}), kExitOk) << err_.str();
    EXPECT_NE(out_.str().find("kind:     protected\n"), std::string::npos) << out_.str();
  }
  for (const std::string& path : {locked, Path("copia2.d")}) {
    SCOPED_TRACE(path);
    TRuduvCursor store;
    store.password = "CORVASINE";
    const testing::LoadResult loaded = testing::Load(ReadWholeFile(path), store);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(store.password, "CORVASINE");
  }
  // RUDUV_NEW_PASSWORD still chooses a copy's kind.
  {
    ScopedEnv key("RUDUV_NEW_PASSWORD", "nuova");
    ASSERT_EQ(Run({"copy", plain, Path("copia3.d")}), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), "copied 4 records to " + Path("copia3.d") + " (protected)\n");
  }
}

}  // namespace
}  // namespace ruduv::tool
