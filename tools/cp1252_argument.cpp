/*
 * Converts a UTF-8 argument to the Windows-1252 bytes a table keeps, and throws a UsageError
 * naming the argument when Utf8ToCp1252 reports that it cannot.
 */
#include "cp1252_argument.h"

#include "locale/cp1252.h"
#include "tool.h"

namespace ruduv::tool {

std::string Cp1252Argument(std::string_view utf8, std::string_view what) {
  std::string text;
  if (!Utf8ToCp1252(utf8, text))
    throw UsageError(std::string(what) +
                     " holds a character without a Windows-1252 form, which a table cannot hold");
  return text;
}

}  // namespace ruduv::tool
