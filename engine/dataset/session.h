// TRuduvSession: the engine's process-wide context. It knows every database,
// remembers the passwords that opened or were given to tables, owns the one
// table cipher, and finds the password of a protected table when one is read,
// prompting the user when no known password fits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/password_check.h"
#include "format/sapphire.h"

namespace ruduv {

class TRuduvDatabase;

class TRuduvSession {
 public:
  // Answers a password prompt: `password` holds the text to show and receives
  // the answer; false when the user cancelled.
  using TPasswordPrompt = std::function<bool(std::string& password)>;

  TRuduvSession() = default;
  ~TRuduvSession();
  TRuduvSession(const TRuduvSession&) = delete;
  TRuduvSession& operator=(const TRuduvSession&) = delete;

  // Databases in order of creation; they register and unregister themselves.
  void RegisterDatabase(TRuduvDatabase* database);
  void UnregisterDatabase(TRuduvDatabase* database);
  const std::vector<TRuduvDatabase*>& Databases() const { return databases_; }

  // Remembered passwords are kept sorted and compared ignoring case: one that
  // differs from a remembered one only in case is not added. Empty ones never are.
  void RememberPassword(std::string_view password);
  void ForgetPassword(std::string_view password);
  const std::vector<std::string>& RememberedPasswords() const { return passwords_; }

  // Finds the password that fits a check block: the table's own password,
  // then the remembered ones in order, then up to PromptAttempts() answers to
  // the prompt, with a warning box between wrong answers. A fitting answer is
  // remembered. On success `block` holds its deciphered form and `password`
  // the password that fits.
  bool ResolvePassword(uint8_t (&block)[kCheckBlockSize], std::string& password);
  // The prompt hook when set, else the password dialog.
  bool PromptForPassword(std::string& password);

  void SetPasswordPrompt(TPasswordPrompt prompt) { prompt_ = std::move(prompt); }
  // Below 1 counts as 3.
  int PromptAttempts() const { return promptAttempts_ < 1 ? 3 : promptAttempts_; }
  void setPromptAttempts(int attempts) { promptAttempts_ = attempts; }

  TSapphire& Cipher() { return cipher_; }

 private:
  std::vector<TRuduvDatabase*> databases_;
  std::vector<std::string> passwords_;
  TPasswordPrompt prompt_;
  int promptAttempts_ = 3;
  TSapphire cipher_;
};

// The one session of the process, created at first use.
TRuduvSession& Session();

}  // namespace ruduv
