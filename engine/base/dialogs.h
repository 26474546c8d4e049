// The dialogs that the engine (and later the window) opens: the password prompt,
// the warning box, the confirmation and the error box. They go through this one
// interface so that tests answer them without a screen, the command-line tool on
// the terminal, and the program with Qt.
#pragma once

#include <string>

namespace ruduv {

class TDialogs {
 public:
  virtual ~TDialogs() = default;

  // The "Login password" dialog: `password` holds the text to show and receives
  // the answer. False when the user cancelled; `password` is then unchanged.
  virtual bool PromptPassword(std::string& password) = 0;
  // A modal warning box whose caption is the application's title.
  virtual void Warning(const std::string& text) = 0;
  // A modal question with Yes and No; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // The same with Yes as the default answer (Enter says Yes), for an offer
  // that is usually taken; Confirm's where not told apart.
  virtual bool ConfirmYesDefault(const std::string& text) { return Confirm(text); }
  // A modal error box.
  virtual void Error(const std::string& text) = 0;
};

// The dialogs in use. Until a program installs its own, prompts are cancelled,
// confirmations answered No, and warnings and errors go to standard error.
TDialogs& Dialogs();
// Installs `dialogs` (not owned; nullptr restores the default).
void SetDialogs(TDialogs* dialogs);

}  // namespace ruduv
