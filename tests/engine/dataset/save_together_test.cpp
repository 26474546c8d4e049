// Tables saved as one (TRuduvTable::SaveTogether): a save killed as it
// renames the second table's file leaves, at the next open for writing,
// every table with its new content; a save that fails before its commit
// leaves every file old and every change in memory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "dataset/ruduv_table.h"
#include "format/file_io.h"
#include "format/file_system.h"
#include "support/scratch_dir.h"
#include "support/store_test_util.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

const std::array<const char*, 3> kFiles = {"vini.d", "cantina.d", "assaggi.d"};

// Ends the process, as kill -9 would, or fails with EIO, at the rename that
// gives a file the name `name` (the path's last part).
class RenameFault : public TFileSystem {
 public:
  RenameFault(std::string name, bool kill) : name_(std::move(name)), kill_(kill) {
    SetFileSystem(this);
  }
  ~RenameFault() override { SetFileSystem(nullptr); }
  int Rename(const std::string& from, const std::string& to) override {
    if (to.ends_with("/" + name_)) {
      if (kill_) ::_exit(9);
      errno = EIO;
      return -1;
    }
    return TFileSystem::Rename(from, to);
  }

 private:
  std::string name_;
  bool kill_;
};

class SaveTogetherTest : public ::testing::Test {
 protected:
  SaveTogetherTest() {
    for (const char* file : kFiles) {
      TRuduvCursor store;
      Load(TableStream({{"VINO", TDataType::String, 20}}, {{Variant("Barolo")}}), store);
      ReplaceFile(dir_ / file, Save(store));
    }
  }

  // Opens the three tables for writing, as the window does.
  void Open() {
    for (size_t i = 0; i < tables_.size(); ++i) {
      tables_[i].setTableName(dir_ / kFiles[i]);
      tables_[i].setWriteLock(true);
      tables_[i].Open();
    }
  }
  // Renames each table's card to "<name> <file>".
  void Rename(const std::string& name) {
    for (size_t i = 0; i < tables_.size(); ++i) {
      tables_[i].Edit();
      tables_[i].FieldByName("VINO").setAsString(name + " " + std::to_string(i));
    }
  }
  std::vector<TRuduvTable*> Tables() { return {&tables_[0], &tables_[1], &tables_[2]}; }
  std::string Names() {
    std::string names;
    for (TRuduvTable& table : tables_) names += table.FieldByName("VINO").AsString() + ";";
    return names;
  }

  ScopedLocale locale_{"it_IT"};
  ScratchDir dir_;
  std::array<TRuduvTable, 3> tables_;
};

TEST_F(SaveTogetherTest, KilledBetweenTwoTablesLosesNothingAtTheNextOpen) {
  const pid_t child = ::fork();
  if (child == 0) {
    Open();
    Rename("Gavi");  // left in edit state: the save posts
    RenameFault killed(kFiles[1], true);
    TRuduvTable::SaveTogether(Tables());
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 9);
  // The first table's file is new, the others old, and the save's record
  // names their temporaries, until a writer opens one of them.
  const std::vector<std::string> left = dir_.Files();
  EXPECT_EQ(std::ranges::count_if(left, [](const std::string& name) {
              return name.starts_with(".ruduv-save.");
            }), 1);
  Open();
  EXPECT_EQ(Names(), "Gavi 0;Gavi 1;Gavi 2;");
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{".assaggi.d.lock", ".cantina.d.lock",
                                                    ".vini.d.lock", "assaggi.d", "cantina.d",
                                                    "vini.d"}));
}

TEST_F(SaveTogetherTest, AFailureBeforeTheCommitKeepsEveryFileAndEveryChange) {
  Open();
  Rename("Gavi");
  std::vector<std::vector<uint8_t>> old;
  for (const char* file : kFiles) old.push_back(ReadWholeFile(dir_ / file));
  {
    // The record's own rename is the commit.
    RenameFault failing(".ruduv-save." + std::to_string(::getpid()), false);
    try {
      TRuduvTable::SaveTogether(Tables());
      ADD_FAILURE() << "saved";
    } catch (const std::system_error& e) {
      EXPECT_EQ(std::string(e.what()), dir_ / "vini.d" + ": " + e.code().message());
    }
  }
  for (size_t i = 0; i < kFiles.size(); ++i) EXPECT_EQ(ReadWholeFile(dir_ / kFiles[i]), old[i]);
  for (TRuduvTable& table : tables_) EXPECT_EQ(table.PendingChanges(), 1);

  TRuduvTable::SaveTogether(Tables());
  for (TRuduvTable& table : tables_) table.Close();
  Open();
  EXPECT_EQ(Names(), "Gavi 0;Gavi 1;Gavi 2;");
}

}  // namespace
}  // namespace ruduv::testing
