// Reading and replacing files: only regular files are read or replaced (a
// FIFO never blocks, a device is never read), and a file replaced through a
// symbolic link, or a chain of them, is the file the link names, the link
// staying a link.
#include "format/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "format/file_system.h"
#include "support/scratch_dir.h"

namespace ruduv {
namespace {

namespace fs = std::filesystem;
using TKind = ENotRegularFile::TKind;

// Opens and closes the writing end of the FIFO at `path` every five seconds
// until stopped: a reader that waits for a writer is released, and the test
// fails instead of hanging.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string path)
      : thread_([this, path = std::move(path)] {
          while (!stop_) {
            for (int i = 0; i < 100 && !stop_; ++i)
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (stop_) return;
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
          }
        }) {}
  ~FifoWatchdog() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The refusal of `read`: its kind and text; the test fails when `read` does
// not refuse, or takes its time.
template <typename Read>
void ExpectRefused(Read read, const std::string& path, TKind kind, const std::string& what) {
  const auto start = std::chrono::steady_clock::now();
  try {
    read();
    ADD_FAILURE() << path << " was read";
  } catch (const ENotRegularFile& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_EQ(e.Kind(), kind);
    EXPECT_EQ(std::string(e.what()), path + " is " + what + ", not a regular file");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(FileIo, OnlyRegularFilesAreRead) {
  testing::ScratchDir dir;
  const std::string fifo = dir / "tubo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FifoWatchdog watchdog(fifo);
  const struct {
    std::string path;
    TKind kind;
    const char* what;
  } cases[] = {
      {fifo, TKind::Fifo, "a FIFO"},
      {"/dev/zero", TKind::CharacterDevice, "a character device"},
      {dir.path(), TKind::Directory, "a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectRefused([&] { ReadWholeFile(c.path); }, c.path, c.kind, c.what);
    ExpectRefused([&] { ReadFileInto(c.path, [](size_t) -> uint8_t* { return nullptr; }); }, c.path,
                  c.kind, c.what);
  }
  // A link to a FIFO is the FIFO; a regular file reads as ever.
  const std::string link = dir / "collegamento";
  fs::create_symlink(fifo, link);
  ExpectRefused([&] { ReadWholeFile(link); }, link, TKind::Fifo, "a FIFO");
  ReplaceFile(dir / "vini.d", std::vector<uint8_t>{1, 2, 3});
  EXPECT_EQ(ReadWholeFile(dir / "vini.d"), (std::vector<uint8_t>{1, 2, 3}));
  // What is not there is the system's error, as before.
  try {
    ReadWholeFile(dir / "nessuno.d");
    ADD_FAILURE() << "a missing file was read";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
  }
}

TEST(FileIo, OnlyRegularFilesAreReplaced) {
  testing::ScratchDir dir;
  const std::string fifo = dir / "tubo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectRefused([&] { ReplaceFile(fifo, std::vector<uint8_t>{1}); }, fifo, TKind::Fifo, "a FIFO");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"tubo"});  // no temporary file left
  const std::string link = dir / "collegamento";
  fs::create_symlink(fifo, link);
  ExpectRefused([&] { ReplaceFile(link, std::vector<uint8_t>{1}); }, link, TKind::Fifo, "a FIFO");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(FileIo, LinkTargetFollowsTheWholeChain) {
  testing::ScratchDir dir;
  fs::create_directories(dir / "sync/sotto");
  ReplaceFile(dir / "sync/sotto/vini.d", std::vector<uint8_t>{1});
  EXPECT_EQ(LinkTarget(dir / "sync/sotto/vini.d"), dir / "sync/sotto/vini.d");  // no link
  EXPECT_EQ(LinkTarget(dir / "nessuno.d"), dir / "nessuno.d");                  // nothing there
  // Relative targets are taken from their link's directory.
  fs::create_symlink("sotto/vini.d", dir / "sync/uno.d");
  fs::create_symlink("../uno.d", dir / "sync/sotto/due.d");
  fs::create_symlink(dir / "sync/sotto/due.d", dir / "tre.d");
  EXPECT_EQ(LinkTarget(dir / "sync/uno.d"), dir / "sync/sotto/vini.d");
  EXPECT_EQ(LinkTarget(dir / "tre.d"), dir / "sync/sotto/../sotto/vini.d");
  EXPECT_TRUE(fs::equivalent(LinkTarget(dir / "tre.d"), dir / "sync/sotto/vini.d"));
  // In the current directory too.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_EQ(LinkTarget("tre.d"), dir / "sync/sotto/../sotto/vini.d");
  fs::create_symlink("sync/uno.d", "quattro.d");
  EXPECT_EQ(LinkTarget("quattro.d"), "sync/sotto/vini.d");
  fs::current_path(before);
  // A link to a file not made yet names it.
  fs::create_symlink("sync/nuovo.d", dir / "cinque.d");
  EXPECT_EQ(LinkTarget(dir / "cinque.d"), dir / "sync/nuovo.d");
  // A loop is an error, not a hang.
  fs::create_symlink("giro_b", dir / "giro_a");
  fs::create_symlink("giro_a", dir / "giro_b");
  try {
    LinkTarget(dir / "giro_a");
    ADD_FAILURE() << "a loop was followed";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::too_many_symbolic_link_levels);
  }
}

// Remembers where temporary files are made.
class RecordingFileSystem : public TFileSystem {
 public:
  RecordingFileSystem() { SetFileSystem(this); }
  ~RecordingFileSystem() override { SetFileSystem(nullptr); }
  int CreateTemporary(std::string& pathTemplate) override {
    const int fd = TFileSystem::CreateTemporary(pathTemplate);
    temporaries.push_back(pathTemplate);
    return fd;
  }
  std::vector<std::string> temporaries;
};

TEST(FileIo, ASaveThroughALinkWritesTheFileTheLinkNames) {
  testing::ScratchDir dir;
  fs::create_directories(dir / "sync");
  const std::string real = dir / "sync/vini.d";
  ReplaceFile(real, std::vector<uint8_t>{1, 2, 3});
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  fs::create_symlink("sync/vini.d", dir / "vini.d");    // relative
  fs::create_symlink(dir / "vini.d", dir / "altro.d");  // a chain, absolute
  for (const char* name : {"vini.d", "altro.d"}) {
    SCOPED_TRACE(name);
    RecordingFileSystem recording;
    const std::vector<uint8_t> bytes = {4, 5, static_cast<uint8_t>(name[0])};
    ReplaceFile(dir / name, bytes);
    EXPECT_TRUE(fs::is_symlink(dir / "vini.d"));
    EXPECT_TRUE(fs::is_symlink(dir / "altro.d"));
    EXPECT_EQ(fs::read_symlink(dir / "vini.d"), "sync/vini.d");
    EXPECT_EQ(ReadWholeFile(real), bytes);
    // Made beside the real file, which keeps its permissions.
    ASSERT_EQ(recording.temporaries.size(), 1u);
    EXPECT_TRUE(recording.temporaries[0].starts_with(dir / "sync/.vini.d."))
        << recording.temporaries[0];
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"altro.d", "sync", "vini.d"}));
  // A link to a file not made yet makes it there.
  fs::create_symlink("sync/nuovo.d", dir / "nuovo.d");
  ReplaceFile(dir / "nuovo.d", std::vector<uint8_t>{7});
  EXPECT_TRUE(fs::is_symlink(dir / "nuovo.d"));
  EXPECT_EQ(ReadWholeFile(dir / "sync/nuovo.d"), std::vector<uint8_t>{7});
}

}  // namespace
}  // namespace ruduv
