// The fixture of the tool's tests: commands run in-process on files of a
// directory of the test's own, with the password variables unset, the Italian
// locale and the dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tool.h"

namespace ruduv::tool {

// Sets an environment variable (or unsets it, for null) for the life of the
// object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A table of every type with two records, one full and one of empty values,
  // written to `name`; returns its path.
  std::string WriteEveryType(const std::string& name, const std::string& password = "",
                             const std::string& comment = "");
  // Runs a command line; out_ and err_ hold what it printed.
  int Run(const std::vector<std::string>& args);

  testing::ScopedLocale locale_{"it_IT"};
  testing::ScriptedDialogs dialogs_;  // prompts are cancelled unless a test answers them
  ScopedEnv password_{"RUDUV_PASSWORD", nullptr};
  ScopedEnv newPassword_{"RUDUV_NEW_PASSWORD", nullptr};
  std::filesystem::path dir_;
  std::ostringstream out_, err_;
};

}  // namespace ruduv::tool
