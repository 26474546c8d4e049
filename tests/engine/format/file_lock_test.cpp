// The lock of a table file: one holder at a time, even within one process;
// the holder named in a refusal; released by its holder, and taken over from
// a holder that was killed.
#include "format/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "format/file_io.h"
#include "support/scratch_dir.h"

namespace ruduv {
namespace {

// The holder named by the refusal to lock `path`; none when the lock is free
// (it is then taken and released at once).
std::optional<TLockHolder> Refusal(const std::string& path) {
  try {
    TFileLock lock(path);
  } catch (const ETableLocked& e) {
    return e.Holder();
  }
  return std::nullopt;
}

TEST(FileLock, OneHolderAtATimeEvenInOneProcess) {
  testing::ScratchDir dir;
  const std::string path = dir / "vini.d";
  {
    TFileLock first(path);
    EXPECT_EQ(first.LockPath(), dir / ".vini.d.lock");
    EXPECT_TRUE(std::filesystem::exists(first.LockPath()));
    try {
      TFileLock second(path);
      ADD_FAILURE() << "a second lock was taken";
    } catch (const ETableLocked& e) {
      const TLockHolder& holder = e.Holder();
      EXPECT_EQ(holder.pid, ::getpid());
      EXPECT_FALSE(holder.user.empty());
      EXPECT_FALSE(holder.host.empty());
      EXPECT_EQ(holder.since.size(), std::string("2026-12-13 09:41:07").size()) << holder.since;
      EXPECT_EQ(std::string(e.what()), path + ": locked by " + DescribeHolder(holder));
    }
    // Another file's lock is another lock.
    TFileLock other(dir / "altri.d");
  }
  // Released: the lock file is gone and the lock is free again.
  EXPECT_TRUE(dir.Files().empty());
  EXPECT_EQ(Refusal(path), std::nullopt);
}

TEST(FileLock, AKilledHoldersLockIsStaleAndTakenOver) {
  testing::ScratchDir dir;
  const std::string path = dir / "vini.d";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    static TFileLock lock(path);  // never released: the process is killed
    [[maybe_unused]] const ssize_t told = ::write(ready[1], "!", 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  const std::optional<TLockHolder> holder = Refusal(path);
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(holder->pid, child);

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The lock file stays, naming the dead process, but locks nothing.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{".vini.d.lock"});
  {
    TFileLock taken(path);
    EXPECT_EQ(Refusal(path)->pid, ::getpid());  // its lines are this holder's now
  }
  EXPECT_TRUE(dir.Files().empty());
}

TEST(FileLock, ReleasingLeavesAnotherHoldersFile) {
  testing::ScratchDir dir;
  const std::string path = dir / "vini.d";
  auto first = std::make_optional<TFileLock>(path);
  // Someone removed the lock file: a new holder makes and locks another.
  std::filesystem::remove(first->LockPath());
  TFileLock second(path);
  first.reset();
  EXPECT_EQ(dir.Files(), std::vector<std::string>{".vini.d.lock"});
  EXPECT_NE(Refusal(path), std::nullopt);
}

TEST(FileLock, TheHolderAsPeopleReadIt) {
  const struct {
    TLockHolder holder;
    const char* text;
  } cases[] = {
      {{4711, "cantina", "mario", "2026-12-13 09:41:07"},
       "process 4711 of user mario on host cantina since 2026-12-13 09:41:07"},
      {{4711, "", "mario", ""}, "process 4711 of user mario"},
      {{}, "another process"},  // its lock file not written yet
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeHolder(c.holder), c.text);
}

TEST(FileLock, ALockFileThatCannotBeMadeIsAnError) {
  testing::ScratchDir dir;
  const std::string missing = dir / "missing";
  try {
    TFileLock lock(missing + "/vini.d");
    ADD_FAILURE() << "locked in a missing directory";
  } catch (const ELockFileError& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(std::string(e.what()).starts_with(missing + "/.vini.d.lock")) << e.what();
  }
}

// A table file reached through a symbolic link (a synchronised folder): the
// lock is the real file's, beside it, whichever link (or chain of links) or
// the file itself is locked; the link is resolved when the lock is taken.
TEST(FileLock, ALinkedFilesLockSitsBesideTheRealFile) {
  testing::ScratchDir dir;
  std::filesystem::create_directories(dir / "sync");
  const std::string real = dir / "sync/vini.d";
  ReplaceFile(real, std::vector<uint8_t>{1});
  std::filesystem::create_symlink("sync/vini.d", dir / "vini.d");
  std::filesystem::create_symlink(dir / "vini.d", dir / "altro.d");
  EXPECT_EQ(LockFilePath(dir / "vini.d"), dir / "sync/.vini.d.lock");
  EXPECT_EQ(LockFilePath(dir / "altro.d"), dir / "sync/.vini.d.lock");
  {
    TFileLock lock(dir / "altro.d");
    EXPECT_EQ(lock.LockPath(), dir / "sync/.vini.d.lock");
    EXPECT_TRUE(std::filesystem::exists(dir / "sync/.vini.d.lock"));
    EXPECT_NE(Refusal(real), std::nullopt);
    EXPECT_NE(Refusal(dir / "vini.d"), std::nullopt);
    const std::optional<TLockHolder> holder = Refusal(dir / "altro.d");
    ASSERT_NE(holder, std::nullopt);
    EXPECT_EQ(holder->pid, ::getpid());
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"altro.d", "sync", "vini.d"}));
  }
  EXPECT_EQ(Refusal(real), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "vini.d"));
  EXPECT_EQ(std::filesystem::read_symlink(dir / "vini.d"), "sync/vini.d");
  // Resolved when taken: a link moved to another file locks that one.
  std::filesystem::create_directories(dir / "altrove");
  ReplaceFile(dir / "altrove/vini.d", std::vector<uint8_t>{2});
  std::filesystem::remove(dir / "vini.d");
  std::filesystem::create_symlink("altrove/vini.d", dir / "vini.d");
  TFileLock moved(dir / "altro.d");
  EXPECT_EQ(moved.LockPath(), dir / "altrove/.vini.d.lock");
  EXPECT_EQ(Refusal(real), std::nullopt);
}

}  // namespace
}  // namespace ruduv
