/*
 * Shows the engine's dialogs on the process's terminal. Constructing a TerminalDialogs registers
 * it through SetDialogs, and destroying it clears the registration. Password prompts and
 * confirmations read one line from the controlling terminal. Warnings and errors are converted
 * from Windows-1252 to UTF-8 and written to standard error.
 */
#include "terminal_dialogs.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "base/messages.h"
#include "locale/cp1252.h"
#include "passwords.h"

namespace ruduv::tool {
namespace {

// Reads one line from the terminal; with `hidden`, echo is off meanwhile.
bool ReadTerminalLine(const std::string& prompt, bool hidden, std::string& line) {
  // Opening /dev/tty rather than standard input keeps the prompt working when input or output is
  // redirected; with no controlling terminal the dialog is cancelled.
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  termios saved{};
  // Echo is changed and restored only when the current settings could be read, so if tcgetattr
  // fails the line is read with echo on.
  const bool restore = hidden && ::tcgetattr(fd, &saved) == 0;
  if (restore) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  (void)!::write(fd, prompt.data(), prompt.size());
  line.clear();
  bool ended = false;
  char c = 0;
  // Reading one byte at a time consumes nothing past the newline; a line cut off by end of input
  // returns false and so counts as cancelled.
  while (::read(fd, &c, 1) == 1) {
    if (c == '\n') {
      ended = true;
      break;
    }
    line += c;
  }
  // The typed newline was not echoed, so one is written to move past the prompt.
  if (restore) {
    ::tcsetattr(fd, TCSAFLUSH, &saved);
    (void)!::write(fd, "\n", 1);
  }
  ::close(fd);
  return ended;
}

}  // namespace

TerminalDialogs::TerminalDialogs() {
  SetDialogs(this);
}

TerminalDialogs::~TerminalDialogs() {
  SetDialogs(nullptr);
}

bool TerminalDialogs::PromptPassword(std::string& password) {
  std::string answer;
  if (!ReadTerminalLine(std::string(msg::kEnterPassword) + " ", true, answer)) return false;
  password = TypedPassword(answer);
  return true;
}

void TerminalDialogs::Warning(const std::string& text) {
  std::cerr << Cp1252ToUtf8(text) << std::endl;
}

bool TerminalDialogs::Confirm(const std::string& text) {
  std::string answer;
  if (!ReadTerminalLine(Cp1252ToUtf8(text) + " [y/N] ", false, answer)) return false;
  // Any other answer, including an empty one, means No, as the [y/N] default shows.
  return answer == "y" || answer == "Y" || answer == "yes";
}

void TerminalDialogs::Error(const std::string& text) {
  std::cerr << Cp1252ToUtf8(text) << std::endl;
}

}  // namespace ruduv::tool
