// TRuduvTable and the one writer of a table file: the lock taken at open and
// released at close, the read-only open of a second table, the save of a
// table made writable meanwhile, and the file changed on disk by another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "dataset/database.h"
#include "dataset/ruduv_table.h"
#include "format/file_io.h"
#include "format/file_lock.h"
#include "support/raised_text.h"
#include "support/scratch_dir.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

std::vector<uint8_t> WineFile() {
  return TableStream({{"VINO", TDataType::String, 20}}, {{Variant("Barolo")}, {Variant("Soave")}});
}

class TableLockTest : public ::testing::Test {
 protected:
  TableLockTest() {
    database_.setDatabasePath(dir_.path());
    ReplaceFile(path_, WineFile());
  }

  // A table on dir/vini.d taking the lock when it writes.
  std::unique_ptr<TRuduvTable> Table(const std::string& name, bool readOnly = false) {
    auto table = std::make_unique<TRuduvTable>(name);
    table->setDatabase(&database_);
    table->setTableName("vini.d");
    table->setWriteLock(true);
    table->setReadOnly(readOnly);
    return table;
  }

  // Whether a lock of the file could be taken now.
  bool LockFree() {
    try {
      TFileLock lock(path_);
      return true;
    } catch (const ETableLocked&) {
      return false;
    }
  }

  void AppendGavi(TRuduvTable& table) {
    table.Append();
    table.FieldByName("VINO").setAsString("Gavi");
    table.Post();
  }

  ScopedLocale locale_{"it_IT"};
  ScriptedDialogs dialogs_;
  ScratchDir dir_;
  std::string path_ = dir_ / "vini.d";
  TRuduvDatabase database_{"Database1"};
};

TEST_F(TableLockTest, ASecondTableOpensTheFileOnlyReadOnly) {
  auto first = Table("Table1");
  first->Open();
  EXPECT_TRUE(first->HoldsLock());
  EXPECT_FALSE(LockFree());

  auto second = Table("Table2");
  const std::string refusal = RaisedText([&] { second->Open(); });
  EXPECT_TRUE(refusal.starts_with(path_ + ": locked by process " + std::to_string(::getpid())))
      << refusal;
  EXPECT_FALSE(second->Active());

  second->setReadOnly(true);
  second->Open();
  EXPECT_FALSE(second->HoldsLock());
  EXPECT_FALSE(second->CanModify());
  EXPECT_EQ(RaisedText([&] { second->Edit(); }), "Table2: Cannot modify a read-only dataset");
  EXPECT_EQ(RaisedText([&] { second->Append(); }), "Table2: Cannot modify a read-only dataset");
  EXPECT_EQ(RaisedText([&] { second->Delete(); }), "Table2: Read-only record cannot be deleted");
  second->setPassword("NUOVA");  // a change that a save would write
  EXPECT_EQ(RaisedText([&] { second->SaveToDisk(); }), "Table2: Cannot modify a read-only dataset");
  EXPECT_EQ(ReadWholeFile(path_), WineFile());

  // The writer is not held up by the reader.
  AppendGavi(*first);
  first->SaveToDisk();
  first->MarkSaved();
  EXPECT_NE(ReadWholeFile(path_), WineFile());

  // Closed, or destroyed, the writer lets the next one in.
  first->Close();
  EXPECT_FALSE(first->HoldsLock());
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"vini.d"});
  auto third = Table("Table3");
  third->Open();
  EXPECT_TRUE(third->HoldsLock());
  third.reset();
  EXPECT_TRUE(LockFree());
}

TEST_F(TableLockTest, OnlyATableThatAsksLocks) {
  auto writer = Table("Table1");
  writer->Open();
  TRuduvTable plain("Plain");  // WriteLock off, as by default
  plain.setDatabase(&database_);
  plain.setTableName("vini.d");
  plain.Open();
  EXPECT_FALSE(plain.HoldsLock());
  writer->Close();
  EXPECT_TRUE(LockFree());
}

TEST_F(TableLockTest, ATableMadeWritableTakesTheLockToSave) {
  auto reader = Table("Table2", true);
  reader->Open();
  auto writer = Table("Table1");
  writer->Open();
  reader->setReadOnly(false);
  AppendGavi(*reader);
  EXPECT_TRUE(RaisedText([&] { reader->SaveToDisk(); }).starts_with(path_ + ": locked by"));
  EXPECT_EQ(ReadWholeFile(path_), WineFile());
  EXPECT_EQ(reader->PendingChanges(), 1);  // nothing lost

  writer.reset();
  reader->SaveToDisk();
  EXPECT_TRUE(reader->HoldsLock());
  EXPECT_NE(ReadWholeFile(path_), WineFile());
}

TEST_F(TableLockTest, AFailedOpenLeavesTheLockFree) {
  ReplaceFile(path_, std::vector<uint8_t>{1, 2, 3});
  auto table = Table("Table1");
  EXPECT_TRUE(RaisedText([&] { table->Open(); }).starts_with("Table1: Error opening table: "));
  EXPECT_TRUE(LockFree());
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"vini.d"});
}

TEST_F(TableLockTest, AFileChangedOnDiskIsNoticed) {
  auto table = Table("Table1");
  EXPECT_FALSE(table->FileChangedOnDisk());  // closed
  table->Open();
  EXPECT_FALSE(table->FileChangedOnDisk());

  // Another program replaced it, even with the same bytes.
  ReplaceFile(path_, WineFile());
  EXPECT_TRUE(table->FileChangedOnDisk());
  // The table's own save makes it the table's file again.
  AppendGavi(*table);
  table->SaveToDisk();
  EXPECT_FALSE(table->FileChangedOnDisk());

  // Written in place: only the modification time tells, to the nanosecond.
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  timespec times[2] = {info.st_atim, info.st_mtim};
  times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
  ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  EXPECT_TRUE(table->FileChangedOnDisk());
  table->Close();
  table->Open();
  EXPECT_FALSE(table->FileChangedOnDisk());

  // A clone answers for its source's file, and its save is the source's.
  auto clone = std::make_unique<TRuduvTable>("Clone");
  clone->setCloneDS(table.get());
  clone->Open();
  ReplaceFile(path_, WineFile());
  EXPECT_TRUE(clone->FileChangedOnDisk());
  AppendGavi(*clone);
  clone->SaveToDisk();
  EXPECT_FALSE(table->FileChangedOnDisk());
  EXPECT_FALSE(clone->FileChangedOnDisk());

  std::filesystem::remove(path_);
  EXPECT_TRUE(table->FileChangedOnDisk());
}

// A save killed midway leaves a temporary file (as large as the table) beside
// the file: a table that takes the lock at its open removes it then, rather
// than at its first save. A live process's stays, and a read-only table, which
// takes no lock, removes nothing.
TEST_F(TableLockTest, AWritersOpenRemovesWhatKilledSavesLeft) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const auto temporary = [](pid_t pid) {
    return ".vini.d." + std::to_string(pid) + ".Qw3rTy.ruduv-tmp";
  };
  const std::string stale = temporary(ended);
  const std::string alive = temporary(1);  // init, which never ends
  for (const std::string& name : {stale, alive}) ReplaceFile(dir_ / name, WineFile());

  auto reader = Table("Table2", /*readOnly=*/true);
  reader->Open();
  EXPECT_EQ(dir_.Files().size(), 3u);
  reader.reset();

  auto writer = Table("Table1");
  writer->Open();
  std::vector<std::string> expected = {".vini.d.lock", alive, "vini.d"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir_.Files(), expected);
}

// A table file that is a symbolic link to a file elsewhere (a synchronised
// folder): the table locks and saves the file the link names, beside it, and
// the link stays a link.
TEST_F(TableLockTest, ALinkedTableSavesTheFileTheLinkNames) {
  std::filesystem::create_directories(dir_ / "sync");
  const std::string real = dir_ / "sync/vini.d";
  std::filesystem::rename(path_, real);
  std::filesystem::create_symlink("sync/vini.d", path_);
  auto table = Table("Table1");
  table->Open();
  EXPECT_TRUE(table->HoldsLock());
  EXPECT_EQ(dir_.Files("sync"), (std::vector<std::string>{".vini.d.lock", "vini.d"}));
  EXPECT_TRUE(RaisedText([&] { TFileLock lock(real); }).starts_with(real + ": locked by"));
  AppendGavi(*table);
  table->SaveToDisk();
  table->MarkSaved();
  EXPECT_FALSE(table->FileChangedOnDisk());
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(std::filesystem::read_symlink(path_), "sync/vini.d");
  EXPECT_NE(ReadWholeFile(real), WineFile());
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"sync", "vini.d"}));
  EXPECT_EQ(dir_.Files("sync"), (std::vector<std::string>{".vini.d.lock", "vini.d"}));
  table->Close();
  EXPECT_EQ(dir_.Files("sync"), std::vector<std::string>{"vini.d"});
  table->Open();
  EXPECT_EQ(table->RecordCount(), 3);
}

}  // namespace
}  // namespace ruduv::testing
