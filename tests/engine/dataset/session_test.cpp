/*
 * Tests TRuduvSession in two areas. The first is its list of remembered passwords. The second is
 * ResolvePassword, which takes a check block built by MakeCheckBlock with the session's cipher and
 * reports whether a password opens it: the table's own, a remembered one, or one given at a
 * prompt. Prompts go through ScriptedDialogs or a hook set with SetPasswordPrompt. A warning is
 * shown between attempts. The last test checks that each TRuduvDatabase joins the global Session()
 * list in creation order and leaves it when destroyed.
 */
#include "dataset/session.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/messages.h"
#include "dataset/database.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::ScopedLocale;
using testing::ScriptedDialogs;

// Keeps the raw block bytes together with the guid text that MakeCheckBlock reports for them, so a
// test can compare the two after resolving.
struct CheckBlock {
  uint8_t bytes[kCheckBlockSize];
  std::string guid;
};

CheckBlock BlockFor(TRuduvSession& session, const std::string& password) {
  CheckBlock block;
  MakeCheckBlock(session.Cipher(), password, block.bytes, block.guid);
  return block;
}

// Reads the first kGuidTextSize bytes of the block as text. The tests expect this to equal the
// guid once ResolvePassword has succeeded on the block.
std::string DecipheredGuid(const CheckBlock& block) {
  return std::string(reinterpret_cast<const char*>(block.bytes), kGuidTextSize);
}

TEST(Session, RemembersPasswordsSortedAndIgnoringCase) {
  ScopedLocale locale("it_IT");
  TRuduvSession session;
  session.RememberPassword("corvasine");
  session.RememberPassword("Alfa");
  session.RememberPassword("CORVASINE");
  session.RememberPassword("");
  session.RememberPassword("beta");
  // The capitalised "CORVASINE" leaves the earlier "corvasine" in place and the empty password is
  // dropped. The list is sorted ignoring case, so "Alfa" comes before "beta".
  EXPECT_EQ(session.RememberedPasswords(), (std::vector<std::string>{"Alfa", "beta", "corvasine"}));
  // The name matches "Alfa" ignoring case. Forgetting the unknown "gamma" changes nothing.
  session.ForgetPassword("ALFA");
  session.ForgetPassword("gamma");
  EXPECT_EQ(session.RememberedPasswords(), (std::vector<std::string>{"beta", "corvasine"}));
}

TEST(Session, TheTablesOwnPasswordOpensWithoutAPrompt) {
  ScopedLocale locale("it_IT");
  ScriptedDialogs dialogs;
  TRuduvSession session;
  CheckBlock block = BlockFor(session, "CORVASINE");
  std::string password = "CORVASINE";
  ASSERT_TRUE(session.ResolvePassword(block.bytes, password));
  EXPECT_EQ(DecipheredGuid(block), block.guid);
  EXPECT_EQ(dialogs.prompts, 0);
}

TEST(Session, ARememberedPasswordOpensATableWhoseOwnPasswordIsEmpty) {
  ScopedLocale locale("it_IT");
  ScriptedDialogs dialogs;
  TRuduvSession session;
  session.RememberPassword("alfa");
  session.RememberPassword("CORVASINE");
  CheckBlock block = BlockFor(session, "CORVASINE");
  std::string password;
  // The own password is empty, so remembered ones are tried. "alfa" fails, "CORVASINE" opens the
  // block and is written back into `password`.
  ASSERT_TRUE(session.ResolvePassword(block.bytes, password));
  EXPECT_EQ(password, "CORVASINE");
  EXPECT_EQ(dialogs.prompts, 0);
}

TEST(Session, PromptAttemptsWithWarningsBetweenThem) {
  ScopedLocale locale("it_IT");
  struct Case {
    std::vector<std::string> answers;  // past the end: cancel
    int attempts;
    bool resolved;
    int prompts;
    int warnings;
  };
  // Answers that run out act as a cancel. Warnings equal prompts minus one, because no warning
  // follows the last prompt. With one attempt, "CORVASINE" is never asked.
  const Case cases[] = {
      {{}, 3, false, 1, 0},                      // cancel at once: no warning
      {{"x", "y", "z"}, 3, false, 3, 2},         // three wrong answers
      {{"x", "y", "CORVASINE"}, 3, true, 3, 2},  // right at the third
      {{"x", "CORVASINE"}, 3, true, 2, 1},
      {{"x"}, 3, false, 2, 1},                   // wrong, then cancel
      {{"x", "y", "CORVASINE"}, 0, true, 3, 2},  // below 1 counts as 3
      {{"x", "CORVASINE"}, 1, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.size());
    ScriptedDialogs dialogs;
    dialogs.passwordAnswers.assign(c.answers.begin(), c.answers.end());
    TRuduvSession session;
    session.setPromptAttempts(c.attempts);
    CheckBlock block = BlockFor(session, "CORVASINE");
    // "wrong" never opens the block. On failure it stays as it was and nothing is remembered; on
    // success it becomes the answer that opened the block, and that answer is remembered.
    std::string password = "wrong";
    EXPECT_EQ(session.ResolvePassword(block.bytes, password), c.resolved);
    EXPECT_EQ(dialogs.prompts, c.prompts);
    EXPECT_EQ(dialogs.warnings, std::vector<std::string>(c.warnings, msg::kPasswordTryAgain));
    if (c.resolved) {
      EXPECT_EQ(password, "CORVASINE");
      EXPECT_EQ(session.RememberedPasswords(), std::vector<std::string>{"CORVASINE"});
    } else {
      EXPECT_EQ(password, "wrong");
      EXPECT_TRUE(session.RememberedPasswords().empty());
    }
  }
}

TEST(Session, EachPromptStartsWithTheLastAnswer) {
  ScopedLocale locale("it_IT");
  ScriptedDialogs dialogs;
  dialogs.passwordAnswers = {"first", "second"};
  TRuduvSession session;
  CheckBlock block = BlockFor(session, "CORVASINE");
  std::string password;
  EXPECT_FALSE(session.ResolvePassword(block.bytes, password));
  // The first prompt shows the empty starting password. The third prompt, past the scripted
  // answers, cancels.
  EXPECT_EQ(dialogs.promptTexts, (std::vector<std::string>{"", "first", "second"}));
}

TEST(Session, ThePromptHookReplacesTheDialog) {
  ScopedLocale locale("it_IT");
  ScriptedDialogs dialogs;
  TRuduvSession session;
  int calls = 0;
  // The hook fills the password and returns true, so no dialog opens.
  session.SetPasswordPrompt([&](std::string& password) {
    ++calls;
    password = "CORVASINE";
    return true;
  });
  CheckBlock block = BlockFor(session, "CORVASINE");
  std::string password;
  EXPECT_TRUE(session.ResolvePassword(block.bytes, password));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dialogs.prompts, 0);
}

TEST(Session, AWrongBlockNeverPassesAndStaysUntouched) {
  ScopedLocale locale("it_IT");
  ScriptedDialogs dialogs;
  TRuduvSession session;
  CheckBlock block = BlockFor(session, "CORVASINE");
  uint8_t before[kCheckBlockSize];
  std::memcpy(before, block.bytes, sizeof before);
  std::string password = "corvasine";  // passwords are keys: case counts here
  EXPECT_FALSE(session.ResolvePassword(block.bytes, password));
  // A failed resolve must not leave the block partly deciphered.
  EXPECT_EQ(std::memcmp(before, block.bytes, sizeof before), 0);
}

TEST(Session, DatabasesRegisterInOrderOfCreation) {
  // Session() is shared by the whole test run, so sizes are counted from what it already held.
  const size_t before = Session().Databases().size();
  {
    TRuduvDatabase first("Database1");
    TRuduvDatabase second("Database2");
    ASSERT_EQ(Session().Databases().size(), before + 2);
    EXPECT_EQ(Session().Databases()[before], &first);
    EXPECT_EQ(Session().Databases()[before + 1], &second);
  }
  EXPECT_EQ(Session().Databases().size(), before);
}

}  // namespace
}  // namespace ruduv
