// ruduv: the command-line tool for table files.
#include <iostream>

#include "locale/locale.h"
#include "terminal_dialogs.h"
#include "tool.h"

int main(int argc, char** argv) {
  ruduv::tool::TerminalDialogs dialogs;
  // The locale comes from the environment and is set before RunTool, so any command's name
  // comparisons use it.
  ruduv::SetCurrentLocale(ruduv::TLocale::FromEnvironment());
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Results go to cout and messages to cerr.
  const int status = ruduv::tool::RunTool(args, {std::cout, std::cerr});
  std::cout.flush();
  return status;
}
