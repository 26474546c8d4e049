// The engine's dialogs on a terminal: the password prompt reads from the
// controlling terminal with echo off (and is cancelled when there is none),
// and refuses an answer that has no Windows-1252 form with a UsageError
// (passwords.h); warnings and errors go to standard error.
#pragma once

#include "base/dialogs.h"

namespace ruduv::tool {

class TerminalDialogs : public TDialogs {
 public:
  TerminalDialogs();  // installs itself
  ~TerminalDialogs() override;

  bool PromptPassword(std::string& password) override;
  void Warning(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void Error(const std::string& text) override;
};

}  // namespace ruduv::tool
