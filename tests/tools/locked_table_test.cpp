// ruduv import and copy onto a table that another writer holds: refused with
// the holder named, the table left as it was; and while they work, they hold
// the table's lock themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dataset/session.h"
#include "format/file_io.h"
#include "format/file_lock.h"
#include "tool_fixture.h"

namespace ruduv::tool {
namespace {

// Answers the password prompt, noting whether `table` was locked meanwhile.
class LockWitness : public testing::ScriptedDialogs {
 public:
  explicit LockWitness(std::string table) : table_(std::move(table)) {}
  bool PromptPassword(std::string& password) override {
    try {
      TFileLock lock(table_);
    } catch (const ETableLocked& e) {
      lockedByThisProcess = e.Holder().pid == ::getpid();
    }
    return ScriptedDialogs::PromptPassword(password);
  }
  bool lockedByThisProcess = false;

 private:
  std::string table_;
};

class LockedTableTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    csv_ = Path("vini.csv");  // in the test's folder, made by SetUp
    table_ = WriteEveryType("vini.d");
    source_ = WriteEveryType("altri.d", "CORVASINE");
    ASSERT_EQ(Run({"export", table_, csv_}), kExitOk) << err_.str();
  }

  // The command lines that write the table.
  std::vector<std::vector<std::string>> Writers() const {
    return {{"import", csv_, table_}, {"copy", source_, table_}};
  }

  std::string table_;
  std::string source_;
  std::string csv_;
};

TEST_F(LockedTableTest, ALockedTableIsRefusedAndLeftAsItWas) {
  const std::vector<uint8_t> before = ReadWholeFile(table_);
  const TFileLock window(table_);
  for (const std::vector<std::string>& command : Writers()) {
    SCOPED_TRACE(command[0]);
    ScopedEnv password("RUDUV_PASSWORD", "CORVASINE");
    EXPECT_EQ(Run(command), kExitTableError);
    EXPECT_TRUE(err_.str().starts_with(table_ + ": locked by process " +
                                       std::to_string(::getpid()) + " of user "))
        << err_.str();
    EXPECT_EQ(ReadWholeFile(table_), before);
  }
}

TEST_F(LockedTableTest, TheyHoldTheLockWhileTheyWork) {
  for (const std::vector<std::string>& command : Writers()) {
    SCOPED_TRACE(command[0]);
    WriteEveryType("vini.d", "CORVASINE");  // import reads it, copy reads the other
    for (const std::string& known : std::vector(Session().RememberedPasswords()))
      Session().ForgetPassword(known);  // so that reading asks
    LockWitness witness(table_);
    witness.passwordAnswers = {"CORVASINE"};
    ASSERT_EQ(Run(command), kExitOk) << err_.str();
    EXPECT_EQ(witness.prompts, 1);
    EXPECT_TRUE(witness.lockedByThisProcess);
    // And let it go when done.
    EXPECT_FALSE(std::filesystem::exists(LockFilePath(table_)));
  }
}

}  // namespace
}  // namespace ruduv::tool
