/*
 * Reads the tool's passwords from RUDUV_PASSWORD, RUDUV_NEW_PASSWORD or typed text, and converts
 * each with Cp1252Argument.
 */
#include "passwords.h"

#include <cstdlib>

#include "cp1252_argument.h"
#include "dataset/session.h"

namespace ruduv::tool {

std::string TablePassword() {
  const char* password = std::getenv("RUDUV_PASSWORD");
  return password ? Cp1252Argument(password, "RUDUV_PASSWORD") : std::string();
}

void OfferTablePassword() {
  const std::string password = TablePassword();
  if (!password.empty()) Session().RememberPassword(password);
}

std::optional<std::string> NewTablePassword() {
  const char* password = std::getenv("RUDUV_NEW_PASSWORD");
  // Unset gives nullopt, while set and empty gives an empty password.
  if (password == nullptr) return std::nullopt;
  return Cp1252Argument(password, "RUDUV_NEW_PASSWORD");
}

std::string TypedPassword(std::string_view utf8) {
  return Cp1252Argument(utf8, "the password typed");
}

}  // namespace ruduv::tool
