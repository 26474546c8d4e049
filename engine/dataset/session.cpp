/*
 * Keeps the process's list of databases, a list of remembered passwords sorted without regard to
 * case, and the table cipher. It finds a protected table's password by trying the given one, then
 * the remembered ones, then the answers to a prompt. Secrets are overwritten with zeros before
 * they are dropped.
 */
#include "dataset/session.h"

#include <algorithm>

#include "base/dialogs.h"
#include "base/messages.h"
#include "locale/locale.h"

namespace ruduv {
namespace {

void Wipe(std::string& secret) {
  // The characters are zeroed first because clear alone would leave them in the buffer.
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

}  // namespace

TRuduvSession::~TRuduvSession() {
  // Databases belong to their owners; the session only forgets them.
  databases_.clear();
  for (std::string& password : passwords_) Wipe(password);
  cipher_.Wipe();
}

void TRuduvSession::RegisterDatabase(TRuduvDatabase* database) {
  databases_.push_back(database);
}

void TRuduvSession::UnregisterDatabase(TRuduvDatabase* database) {
  std::erase(databases_, database);
}

void TRuduvSession::RememberPassword(std::string_view password) {
  if (password.empty()) return;
  const TLocale& locale = CurrentLocale();
  // The list stays sorted by the locale's case-insensitive comparison, so lower_bound finds both
  // the place to insert and any variant in another case that is already there.
  auto place = std::lower_bound(passwords_.begin(), passwords_.end(), password,
                                [&](const std::string& entry, std::string_view value) {
                                  return locale.CompareIgnoreCase(entry, value) < 0;
                                });
  if (place != passwords_.end() && locale.CompareIgnoreCase(*place, password) == 0) return;
  passwords_.insert(place, std::string(password));
}

void TRuduvSession::ForgetPassword(std::string_view password) {
  const TLocale& locale = CurrentLocale();
  // A linear search with the same comparison. Only the first match is wiped and removed.
  auto found = std::find_if(passwords_.begin(), passwords_.end(), [&](const std::string& entry) {
    return locale.CompareIgnoreCase(entry, password) == 0;
  });
  if (found == passwords_.end()) return;
  Wipe(*found);
  passwords_.erase(found);
}

bool TRuduvSession::PromptForPassword(std::string& password) {
  if (prompt_) return prompt_(password);
  return Dialogs().PromptPassword(password);
}

bool TRuduvSession::ResolvePassword(uint8_t (&block)[kCheckBlockSize], std::string& password) {
  if (!password.empty() && TryPassword(cipher_, block, password)) return true;
  for (const std::string& remembered : passwords_) {
    if (TryPassword(cipher_, block, remembered)) {
      password = remembered;
      return true;
    }
  }
  const int attempts = PromptAttempts();
  std::string answer;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    // A cancel ends the prompting at once, with no warning.
    if (!PromptForPassword(answer)) break;
    if (TryPassword(cipher_, block, answer)) {
      RememberPassword(answer);
      password = answer;
      // The answer has been copied into password and remembered, so its own buffer can be wiped.
      Wipe(answer);
      return true;
    }
    if (attempt < attempts) Dialogs().Warning(msg::kPasswordTryAgain);
  }
  Wipe(answer);
  return false;
}

TRuduvSession& Session() {
  static TRuduvSession session;
  return session;
}

}  // namespace ruduv
