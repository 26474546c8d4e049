// Several files replaced as one: a writer killed at any call leaves, once the
// lock of one of the files is next taken, every file old or every file new,
// and nothing else in the folder.
#include "format/replacing_file_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/file_lock.h"
#include "format/file_system.h"
#include "format/temporary_files.h"
#include "support/processes.h"
#include "support/scratch_dir.h"

namespace ruduv {
namespace {

using testing::LiveProcess;
using testing::RunInEndedProcess;

// Three files saved together; each must end up with the same version.
const std::vector<std::string> kFiles = {"vini.d", "cantina.d", "assaggi.d"};

// Ends the process, as kill -9 would, at its `nth` call.
class KillingFileSystem : public TFileSystem {
 public:
  // Installed as the process's file system while alive; each overridden call below counts once
  // before doing the real work.
  explicit KillingFileSystem(int nth) : nth_(nth) { SetFileSystem(this); }
  ~KillingFileSystem() override { SetFileSystem(nullptr); }

  int CreateTemporary(std::string& pathTemplate) override {
    Count();
    return TFileSystem::CreateTemporary(pathTemplate);
  }
  ssize_t WriteAt(int fd, const void* data, size_t size, uint64_t offset) override {
    Count();
    return TFileSystem::WriteAt(fd, data, size, offset);
  }
  int Sync(int fd) override {
    Count();
    return TFileSystem::Sync(fd);
  }
  int Close(int fd) override {
    Count();
    return TFileSystem::Close(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    Count();
    return TFileSystem::Rename(from, to);
  }
  int Remove(const std::string& path) override {
    Count();
    return TFileSystem::Remove(path);
  }

 private:
  // _exit(9) skips destructors and exit handlers, so nothing is cleaned up, as under kill -9; the
  // parent sees exit status 9.
  void Count() {
    if (++seen_ == nth_) ::_exit(9);
  }
  int nth_;
  int seen_ = 0;
};

void WriteText(const std::string& path, const std::string& text) {
  ReplaceFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return {bytes.begin(), bytes.end()};
}

// Each file's text is the version and its name, so any file shows which save it holds.
void SaveAll(const testing::ScratchDir& dir, const std::string& version) {
  TReplacingFileSet files;
  for (const std::string& name : kFiles) {
    const std::string text = version + " " + name;
    files.Add(dir / name).Write(text.data(), text.size());
  }
  files.Commit();
}

TEST(ReplacingFileSet, AWriterKilledAtAnyCallLeavesAllOldOrAllNew) {
  testing::ScratchDir dir;
  bool sawOld = false;
  bool sawNew = false;
  // Kills the writer at call 1, 2 and so on in turn. The first nth past the save's last counted
  // call lets the child exit 0, which ends the loop.
  for (int nth = 1;; ++nth) {
    // Each round starts again from three old files.
    for (const std::string& name : kFiles) WriteText(dir / name, "old " + name);
    int status = 0;
    const pid_t child = ::fork();
    if (child == 0) {
      // Made only in the child, so the parent's checks run on the plain file system.
      KillingFileSystem killing(nth);
      SaveAll(dir, "new");
      ::_exit(0);
    }
    ::waitpid(child, &status, 0);
    const bool finished = WEXITSTATUS(status) == 0;

    // What an open for writing of any one of them does first.
    { TFileLock lock(dir / kFiles[1]); }
    // The first file's first three letters, old or new, are the version all three must share.
    const std::string version = ReadText(dir / kFiles[0]).substr(0, 3);
    for (const std::string& name : kFiles)
      EXPECT_EQ(ReadText(dir / name), version + " " + name) << "killed at call " << nth;
    // Each file's temporaries go when its own lock is taken.
    for (const std::string& name : kFiles) TFileLock lock(dir / name);
    // No temporary or save record may be left once every lock has been taken.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"assaggi.d", "cantina.d", "vini.d"}))
        << "killed at call " << nth;
    (version == "old" ? sawOld : sawNew) = true;
    if (finished) break;
  }
  // Some kills must have left the old files and some the new.
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

// A live writer's record and temporaries are its own; files in two folders
// (through a link) are still all replaced.
TEST(ReplacingFileSet, LeavesALiveWritersRecordAndReplacesAcrossFolders) {
  testing::ScratchDir dir;
  // A process kept running, whose pid marks the temporary and the record below as a live writer's.
  LiveProcess live;
  // The temporary's name carries the table's name and the live writer's pid.
  const std::string temporary = "." + kFiles[0] + "." + std::to_string(live.pid()) + ".Ab3xYz.ruduv-tmp";
  WriteText(dir / temporary, "new");
  WriteText(dir / kFiles[0], "old");
  const std::string record = ".ruduv-save." + std::to_string(live.pid());
  WriteText(dir / record, SaveRecordText({{kFiles[0], temporary}}));
  { TFileLock lock(dir / kFiles[0]); }
  // Taking the lock left the live writer's save alone: the table is still old, and the temporary
  // and the record remain, three files in all.
  EXPECT_EQ(ReadText(dir / kFiles[0]), "old");
  EXPECT_EQ(dir.Files().size(), 3u);

  std::filesystem::create_directories(dir / "altrove");
  WriteText(dir / "altrove/cantina.d", "old");
  // cantina.d is a link into another folder; Commit writes the file it names, and the link stays a
  // link.
  std::filesystem::create_symlink("altrove/cantina.d", dir / "cantina.d");
  TReplacingFileSet files;
  files.Add(dir / "cantina.d").Write("new", 3);
  files.Add(dir / "assaggi.d").Write("new", 3);
  files.Commit();
  EXPECT_EQ(ReadText(dir / "altrove/cantina.d"), "new");
  EXPECT_EQ(ReadText(dir / "assaggi.d"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "cantina.d"));
}

TEST(ReplacingFileSet, ActsOnlyOnAWholeRecordOfItsOwnProcess) {
  // Records are checked against this pid.
  const pid_t writer = 4711;
  const std::string temporary = ".vini.d.4711.Ab3xYz.ruduv-tmp";
  const std::string good = SaveRecordText({{"vini.d", temporary}});
  // A record naming one table and its own writer's temporary parses back to that pair.
  ASSERT_TRUE(ParseSaveRecord(good, writer));
  EXPECT_EQ(*ParseSaveRecord(good, writer),
            (std::vector<TSaveRecordEntry>{{"vini.d", temporary}}));
  // Each text below differs from a whole, well-formed record of writer 4711 in one way, and is
  // refused.
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"another writer's temporary", SaveRecordText({{"vini.d", ".vini.d.4712.Ab3xYz.ruduv-tmp"}})},
      {"another file's temporary", SaveRecordText({{"cantina.d", temporary}})},
      {"a path out of the folder", SaveRecordText({{"../vini.d", "../" + temporary}})},
      {"a name that is no temporary", SaveRecordText({{"vini.d", "assaggi.d"}})},
      {"cut short", good.substr(0, good.size() - 1)},
      {"without its end", good.substr(0, good.find("END"))},
      {"a wrong count", "RUDUV-SAVE 1\nvini.d\t" + temporary + "\nEND 2\n"},
      {"bytes after the end", good + "x"},
      {"another layout", "RUDUV-SAVE 2\nEND 0\n"},
      {"a line without a tab", "RUDUV-SAVE 1\nvini.d " + temporary + "\nEND 1\n"},
  };
  for (const auto& [what, text] : refused) EXPECT_FALSE(ParseSaveRecord(text, writer)) << what;
}

}  // namespace
}  // namespace ruduv
