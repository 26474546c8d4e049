// Processes for tests of what killed or live processes leave behind.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace ruduv::testing {

// A child process that waits until it is ended.
class LiveProcess {
 public:
  LiveProcess() {
    if (::pipe(pipe_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pipe_[1]);
      char c;
      while (::read(pipe_[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(pipe_[0]);
  }
  ~LiveProcess() {
    ::close(pipe_[1]);  // the child reads the end and leaves
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// Runs `action` in a child process that then ends at once, as killed, without
// running any destructor; returns the child's process id, reaped.
template <typename Action>
pid_t RunInEndedProcess(Action action) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    action();
    ::_exit(0);
  }
  ::waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace ruduv::testing
