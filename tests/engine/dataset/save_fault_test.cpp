// Saves that fail: a file system that fails at a chosen call (creating the
// temporary file, a write past a number of bytes, the flush, the close, the
// rename), for the table file and for its backup. Every failure must leave the
// old file byte for byte, no temporary file, and every change in memory; the
// next save then writes all of them.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "format/file_system.h"
#include "support/scratch_dir.h"
#include "support/store_test_util.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

enum class Call { kCreate, kWrite, kSync, kClose, kRename };

const char* CallName(Call call) {
  switch (call) {
    case Call::kCreate:
      return "create";
    case Call::kWrite:
      return "write";
    case Call::kSync:
      return "sync";
    case Call::kClose:
      return "close";
    case Call::kRename:
      return "rename";
  }
  return "";
}

// Fails the `nth` call of one kind. A write fault aims at the `nth` file
// created: it writes what fits in `bytes` bytes of that file, then fails.
class FaultyFileSystem : public TFileSystem {
 public:
  FaultyFileSystem(Call call, int nth, size_t bytes) : call_(call), nth_(nth), bytes_(bytes) {
    SetFileSystem(this);
  }
  ~FaultyFileSystem() override { SetFileSystem(nullptr); }

  bool failed = false;

  int CreateTemporary(std::string& pathTemplate) override {
    if (Fails(Call::kCreate)) return Refuse(EACCES);
    ++files_;
    written_ = 0;
    return TFileSystem::CreateTemporary(pathTemplate);
  }
  ssize_t WriteAt(int fd, const void* data, size_t size, uint64_t offset) override {
    if (call_ == Call::kWrite && files_ == nth_ && written_ + size > bytes_) {
      if (written_ == bytes_) return Refuse(ENOSPC);
      size = bytes_ - written_;
    }
    const ssize_t wrote = TFileSystem::WriteAt(fd, data, size, offset);
    if (wrote > 0) written_ += static_cast<size_t>(wrote);
    return wrote;
  }
  int Sync(int fd) override { return Fails(Call::kSync) ? Refuse(EIO) : TFileSystem::Sync(fd); }
  int Close(int fd) override {
    const int result = TFileSystem::Close(fd);  // the descriptor goes in any case
    return Fails(Call::kClose) ? Refuse(EIO) : result;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Fails(Call::kRename) ? Refuse(EXDEV) : TFileSystem::Rename(from, to);
  }

 private:
  bool Fails(Call call) { return call == call_ && ++seen_ == nth_; }
  int Refuse(int error) {
    failed = true;
    errno = error;
    return -1;
  }

  Call call_;
  int nth_;
  size_t bytes_;
  int seen_ = 0;
  int files_ = 0;
  size_t written_ = 0;
};

// VINO of every live record, with its update status, in store order.
std::string StoreState(VEziviRavazez& table) {
  std::string out;
  TRuduvCursor& store = *table.Store();
  for (TRecordEntry* entry : store.Entries()) {
    if (entry->status == esPurged) continue;
    out += Values(store, entry->data).Text("VINO");
    out += ':';
    out += static_cast<char>('0' + entry->status);
    out += ' ';
  }
  return out;
}

std::string FileNames(const std::string& path, const std::string& password) {
  TRuduvCursor store;
  const LoadResult result = Load(ReadWholeFile(path), store, {password});
  if (!result.ok) return result.error;
  std::string out;
  for (TRecordEntry* entry : store.Entries()) out += Values(store, entry->data).Text("VINO") + " ";
  return out;
}

struct Mode {
  const char* name;
  TRuduvSaveOptions options;
  const char* password;
};

void PrintTo(const Mode& mode, std::ostream* out) {
  *out << mode.name;
}

class SaveFaultTest : public ::testing::TestWithParam<Mode> {
 protected:
  ~SaveFaultTest() override {
    for (const std::string& password : std::vector(Session().RememberedPasswords()))
      Session().ForgetPassword(password);
  }

  ScopedLocale locale_{"it_IT"};
  ScratchDir dir_;
};

TEST_P(SaveFaultTest, AFailedSaveLeavesTheFileAndTheChanges) {
  const Mode mode = GetParam();
  const std::string path = dir_ / "vini.d";
  std::vector<std::vector<Variant>> rows;
  for (const char* name : {"Barolo", "Soave", "Gavi", "Arneis"})
    rows.push_back({Variant(name), Variant(std::string(300, 'n'))});
  {
    TRuduvCursor store;
    Load(TableStream({{"VINO", TDataType::String, 20}, {"NOTE", TDataType::Memo}}, rows), store);
    store.password = mode.password;
    ReplaceFile(path, Save(store));
  }
  const bool backup = mode.options.Contains(savAutoBackup);
  const std::vector<uint8_t> oldBackup = {'o', 'l', 'd'};
  if (backup) ReplaceFile(dir_ / "vini.~d", oldBackup);
  const std::vector<uint8_t> old = ReadWholeFile(path);

  TRuduvTable table("Table1");
  table.setTableName(path);
  table.setPassword(mode.password);
  table.setSaveOptions(mode.options);
  table.Open();
  table.Edit();
  table.FieldByName("VINO").setAsString("Barolo Riserva");
  table.Post();
  table.Append();
  table.FieldByName("VINO").setAsString("Dolcetto");
  table.FieldByName("NOTE").setAsString(std::string(5000, 'd'));
  table.Post();
  table.setRecNo(2);
  table.Delete();
  const std::string state = StoreState(table);
  const std::string expected = "Barolo Riserva Gavi Arneis Dolcetto ";
  const std::vector<std::string> files = dir_.Files();

  // Writes fail after a number of bytes: none, a few, inside the body, near
  // the end; then every call of every other kind, one after another.
  std::vector<std::tuple<Call, int, size_t>> faults;
  for (size_t bytes : {size_t{0}, size_t{1}, size_t{45}, old.size() / 2, old.size() + 4000})
    for (int file = 1; file <= 2; ++file) faults.emplace_back(Call::kWrite, file, bytes);
  for (Call call : {Call::kCreate, Call::kSync, Call::kClose, Call::kRename})
    for (int nth = 1; nth <= 2; ++nth) faults.emplace_back(call, nth, 0);

  int failures = 0;
  for (const auto& [call, nth, bytes] : faults) {
    SCOPED_TRACE(std::string(CallName(call)) + " #" + std::to_string(nth) + " after " +
                 std::to_string(bytes) + " bytes");
    std::string message;
    bool failed = false;
    {
      FaultyFileSystem faulty(call, nth, bytes);
      try {
        table.SaveToDisk();
      } catch (const std::system_error& e) {
        message = e.what();
      }
      failed = faulty.failed;
    }
    if (!failed) {
      // No such call in this mode: the save went through. Start again from
      // the old files.
      EXPECT_EQ(message, "");
      ReplaceFile(path, old);
      if (backup) ReplaceFile(dir_ / "vini.~d", oldBackup);
      continue;
    }
    ++failures;
    // The error names the file that could not be written.
    EXPECT_TRUE(message.find(path) == 0 || message.find(dir_ / "vini.~d") == 0) << message;
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(dir_.Files(), files);  // no temporary file is left
    // A backup is either the one before or a whole copy of the old file.
    if (backup && ReadWholeFile(dir_ / "vini.~d") != oldBackup) {
      EXPECT_EQ(ReadWholeFile(dir_ / "vini.~d"), old);
      ReplaceFile(dir_ / "vini.~d", oldBackup);
    }
    EXPECT_EQ(StoreState(table), state);
    EXPECT_EQ(table.PendingChanges(), 3);
    EXPECT_EQ(table.State(), dsBrowse);
  }
  EXPECT_GE(failures, 6);

  table.SaveToDisk();
  EXPECT_EQ(FileNames(path, mode.password), expected);
  if (backup) {
    EXPECT_EQ(ReadWholeFile(dir_ / "vini.~d"), old);
  }
  EXPECT_EQ(dir_.Files(), files);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SaveFaultTest,
    ::testing::Values(Mode{"fast", {}, ""}, Mode{"slow", {savSlowMode}, ""},
                      Mode{"protected", {}, "CORVASINE"},
                      Mode{"protectedSlow", {savSlowMode}, "CORVASINE"},
                      Mode{"backup", {savAutoBackup}, ""},
                      Mode{"backupSlow", {savAutoBackup, savSlowMode}, "CORVASINE"}),
    [](const ::testing::TestParamInfo<Mode>& param) { return param.param.name; });

}  // namespace
}  // namespace ruduv::testing
