// The tool on what is not a regular file, and with too little memory: a FIFO,
// a device or a directory given as a table or a CSV is refused at once (a FIFO
// never blocks, /dev/zero is never read), a CSV larger than the memory there
// is ends in a message and exit 1, never an abort. And on symbolic links: a
// table reached through one is saved into the file it names, the link staying
// a link.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "format/file_io.h"
#include "tool_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define RUDUV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUDUV_ASAN 1
#endif
#endif

namespace ruduv::tool {
namespace {

namespace fs = std::filesystem;

// What a command run in a child process did.
struct ChildRun {
  int status = -1;  // the exit status; -1 when it was killed, or crashed
  std::string out, err;
  bool timedOut = false;
};

// The process's address space now, in bytes.
size_t AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs the command line in a child process, whose memory is limited to
// `headroom` bytes more than it has (without the sanitizers, which need
// their address space), and which is killed after `seconds`: a command that
// blocks, reads without end or aborts is a failure, not a hung or a lost
// test.
ChildRun RunInChild(const std::vector<std::string>& args, size_t headroom = size_t{512} << 20,
                    int seconds = 10) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  std::fflush(nullptr);  // what the test printed is printed once, by the test
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe[0]);
#ifndef RUDUV_ASAN
    const rlimit limit{AddressSpace() + headroom, AddressSpace() + headroom};
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)headroom;
#endif
    std::ostringstream out, err;
    const int status = RunTool(args, {out, err});
    const std::string text = out.str() + '\0' + err.str();
    for (size_t done = 0; done < text.size();) {
      const ssize_t wrote = ::write(pipe[1], text.data() + done, text.size() - done);
      if (wrote <= 0) break;
      done += static_cast<size_t>(wrote);
    }
    ::_exit(status);
  }
  ::close(pipe[1]);
  ChildRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(got));
  ::close(pipe[0]);
  if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  const size_t nul = text.find('\0');
  run.out = text.substr(0, nul);
  if (nul != std::string::npos) run.err = text.substr(nul + 1);
  return run;
}

class SpecialFilesTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    csv_ = Path("vini.csv");
    fifo_ = Path("tubo");
    table_ = WriteEveryType("vini.d");
    ASSERT_EQ(Run({"export", table_, csv_}), kExitOk) << err_.str();
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
  }

  std::string table_;
  std::string csv_;
  std::string fifo_;
};

TEST_F(SpecialFilesTest, OnlyRegularFilesAreReadOrWritten) {
  const std::vector<uint8_t> before = ReadWholeFile(table_);
  const struct {
    std::string path;
    std::string kind;
  } specials[] = {
      {fifo_, "a FIFO"},
      {"/dev/zero", "a character device"},
      {dir_.string(), "a directory"},
  };
  for (const auto& special : specials) {
    const std::string& path = special.path;
    const std::string refusal = path + " is " + special.kind + ", not a regular file\n";
    const std::vector<std::vector<std::string>> lines = {
        {"check", path},
        {"info", path},
        {"dump", path},
        {"dump", path, "--format", "csv"},
        {"copy", path, Path("copia.d")},
        {"export", path, Path("fuori.csv")},
        {"import", path, table_},
        {"import", csv_, path},
    };
    for (const auto& line : lines) {
      SCOPED_TRACE(::testing::PrintToString(line));
      const auto start = std::chrono::steady_clock::now();
      const ChildRun run = RunInChild(line);
      EXPECT_FALSE(run.timedOut);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
      EXPECT_EQ(run.status, kExitTableError);
      EXPECT_EQ(run.err, refusal);
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_EQ(ReadWholeFile(table_), before);
  EXPECT_FALSE(fs::exists(Path("copia.d")));
  EXPECT_FALSE(fs::exists(Path("fuori.csv")));

  // Nor is a FIFO replaced by what would be written there.
  for (const auto& line :
       std::vector<std::vector<std::string>>{{"export", table_, fifo_}, {"copy", table_, fifo_}}) {
    SCOPED_TRACE(line[0]);
    const ChildRun run = RunInChild(line);
    EXPECT_EQ(run.status, kExitTableError);
    EXPECT_EQ(run.err, fifo_ + " is a FIFO, not a regular file\n");
    EXPECT_TRUE(fs::is_fifo(fifo_));
  }
}

// A CSV larger than the memory the tool may have: a message and exit 1, the
// table left as it was (before, an uncaught std::bad_alloc aborted the tool).
TEST_F(SpecialFilesTest, RunningOutOfMemoryIsAMessage) {
#ifdef RUDUV_ASAN
  GTEST_SKIP() << "the memory limit needs a build without the sanitizers";
#else
  const std::vector<uint8_t> before = ReadWholeFile(table_);
  const std::string huge = Path("enorme.csv");
  {
    std::ofstream file(huge);
    file << "Nome\n";
  }
  fs::resize_file(huge, size_t{8} << 30);  // sparse: it takes no room on the disk
  const ChildRun run = RunInChild({"import", huge, table_}, size_t{256} << 20, 60);
  EXPECT_EQ(run.status, kExitTableError);
  EXPECT_EQ(run.err, "not enough memory to import " + huge + " into " + table_ +
                         "; the table is left as it was\n");
  EXPECT_EQ(ReadWholeFile(table_), before);
#endif
}

// A table that is a symbolic link to a file elsewhere (a synchronised folder):
// import and copy save the file the link names, and the link stays a link.
TEST_F(SpecialFilesTest, ATableBehindALinkIsSavedWhereTheLinkPoints) {
  fs::create_directories(dir_ / "sync");
  const std::string real = Path("sync/vini.d");
  fs::rename(table_, real);
  fs::create_symlink("sync/vini.d", table_);
  fs::create_symlink(table_, Path("altro.d"));  // a chain
  ASSERT_EQ(Run({"import", csv_, Path("altro.d")}), kExitOk) << err_.str();
  EXPECT_TRUE(fs::is_symlink(table_));
  EXPECT_TRUE(fs::is_symlink(Path("altro.d")));
  ASSERT_EQ(Run({"check", real}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "ok: 4 records, 14 fields\n");
  ASSERT_EQ(Run({"copy", Path("sync/vini.d"), table_}), kExitOk) << err_.str();  // onto itself
  EXPECT_TRUE(fs::is_symlink(table_));
  const std::string other = WriteEveryType("altri.d");
  ASSERT_EQ(Run({"copy", other, table_}), kExitOk) << err_.str();
  EXPECT_TRUE(fs::is_symlink(table_));
  EXPECT_EQ(ReadWholeFile(real), ReadWholeFile(other));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir_ / "sync"))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"vini.d"});
}

}  // namespace
}  // namespace ruduv::tool
