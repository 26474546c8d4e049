// Temporary files of replaced files: named for the file and the writing
// process, and removed by the next replacement once that process has ended.
#include "format/temporary_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/file_io.h"
#include "format/file_lock.h"
#include "support/processes.h"
#include "support/scratch_dir.h"

namespace ruduv {
namespace {

using testing::LiveProcess;
using testing::RunInEndedProcess;


std::string Temporary(const std::string& table, pid_t pid, const std::string& random) {
  return "." + table + "." + std::to_string(pid) + "." + random + ".ruduv-tmp";
}

TEST(TemporaryFiles, NameTheFileAndTheWritingProcess) {
  EXPECT_EQ(TemporaryFileTemplate("/dati/vini.d"),
            "/dati/" + Temporary("vini.d", ::getpid(), "XXXXXX"));
  EXPECT_EQ(TemporaryFileTemplate("vini.d"), Temporary("vini.d", ::getpid(), "XXXXXX"));
}

TEST(TemporaryFiles, ASaveKilledMidwayIsClearedByTheNextOne) {
  testing::ScratchDir dir;
  const std::string path = dir / "vini.d";
  ReplaceFile(path, std::vector<uint8_t>{1, 2, 3});
  // A save killed before its rename leaves its temporary file, and the table.
  const pid_t killed = RunInEndedProcess([&] {
    static TReplacingFile file(path);  // never destroyed: the process ends first
    file.Write("half a table", 12);
  });
  std::vector<std::string> files = dir.Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0].starts_with(".vini.d." + std::to_string(killed) + "."));
  EXPECT_TRUE(files[0].ends_with(".ruduv-tmp"));
  EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{1, 2, 3}));

  // Another table's, a live process's and names that only look alike stay.
  LiveProcess live;
  const pid_t ended = RunInEndedProcess([] {});
  const std::vector<std::string> kept = {
      Temporary("vini.d", live.pid(), "Ab3xYz"), Temporary("altri.d", ended, "Ab3xYz"),
      Temporary("vini.d", ended, "Ab3xY"),       ".vini.d." + std::to_string(ended) + ".tmp",
      Temporary("ini.d", ended, "Ab3xYz"),
  };
  for (const std::string& name : kept) ReplaceFile(dir / name, std::vector<uint8_t>{0});
  const std::string stale = Temporary("vini.d", ended, "Qw3rTy");
  ReplaceFile(dir / stale, std::vector<uint8_t>{0});

  ReplaceFile(path, std::vector<uint8_t>{4, 5});
  std::vector<std::string> expected = kept;
  expected.push_back("vini.d");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.Files(), expected);
  EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{4, 5}));
}

// A temporary file left by a killed save goes when the file's lock is next
// taken (a table opened for writing), not only at the next save; a live
// process's stays, and so does every other file.
TEST(TemporaryFiles, TakingTheLockClearsWhatKilledSavesLeft) {
  testing::ScratchDir dir;
  const std::string path = dir / "vini.d";
  ReplaceFile(path, std::vector<uint8_t>{1, 2, 3});
  const pid_t killed = RunInEndedProcess([&] {
    static TReplacingFile file(path);  // never destroyed: the process ends first
    file.Write("half a table", 12);
  });
  LiveProcess live;
  const std::string alive = Temporary("vini.d", live.pid(), "Ab3xYz");
  const std::string other = Temporary("altri.d", killed, "Ab3xYz");
  for (const std::string& name : {alive, other}) ReplaceFile(dir / name, std::vector<uint8_t>{0});
  ASSERT_EQ(dir.Files().size(), 4u);
  {
    TFileLock lock(path);
    std::vector<std::string> expected = {".vini.d.lock", alive, other, "vini.d"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Files(), expected);
  }
  EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{1, 2, 3}));

  // Through a link, beside the file it names.
  std::filesystem::create_directories(dir / "sync");
  const std::string real = dir / "sync/vini.d";
  ReplaceFile(real, std::vector<uint8_t>{4});
  const std::string link = dir / "collegato.d";
  std::filesystem::create_symlink("sync/vini.d", link);
  const pid_t killedToo = RunInEndedProcess([&] {
    static TReplacingFile file(link);
    file.Write("half", 4);
  });
  const std::string stale = Temporary("vini.d", killedToo, "");
  ASSERT_EQ(dir.Files("sync").size(), 2u);
  EXPECT_TRUE(dir.Files("sync")[0].starts_with(stale.substr(0, stale.size() - 10)));
  TFileLock lock(link);
  EXPECT_EQ(dir.Files("sync"), (std::vector<std::string>{".vini.d.lock", "vini.d"}));
}

}  // namespace
}  // namespace ruduv
