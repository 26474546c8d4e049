// The passwords the tool is given, as the engine keys the cipher with them:
// Windows-1252 bytes, like every text a table holds. They come as UTF-8 (from
// the environment or typed on the terminal) and are converted here, at the
// tool's edge (cp1252_argument.h); a password with a character that has no
// Windows-1252 form is refused with a UsageError, never keyed as something
// else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruduv::tool {

// The password to open tables with: RUDUV_PASSWORD, or empty.
std::string TablePassword();
// Gives RUDUV_PASSWORD, when set, to the engine's session, which tries it on a
// protected table before it prompts. It is never given to a table as its own
// password: a plain table stays plain, and a protected one keeps the password
// that opens it.
void OfferTablePassword();
// The password to write a new file with: RUDUV_NEW_PASSWORD when it is set
// (set and empty: unprotected).
std::optional<std::string> NewTablePassword();
// A password typed at the terminal's prompt.
std::string TypedPassword(std::string_view utf8);

}  // namespace ruduv::tool
