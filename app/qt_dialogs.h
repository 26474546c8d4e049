// The engine's dialogs shown with Qt: the password prompt (the "Login
// password" dialog), and modal warning, question and error boxes captioned
// with the application's name. Texts arrive as Windows-1252 bytes.
#pragma once

#include "base/dialogs.h"

namespace talvesco {

class TQtDialogs : public ruduv::TDialogs {
 public:
  bool PromptPassword(std::string& password) override;
  void Warning(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  bool ConfirmYesDefault(const std::string& text) override;
  void Error(const std::string& text) override;
};

}  // namespace talvesco
