/*
 * Builds engine message texts and throws them. Format fills the placeholders, ComponentMessage
 * adds the component prefix, and RaiseError throws the result as ERuduvError.
 */
#include "base/errors.h"

namespace ruduv {

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> texts,
                   std::initializer_list<long long> numbers) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto text = texts.begin();
  auto number = numbers.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A '%' that is the last character, is followed by another letter, or whose list is used up is
    // copied as it is: Format("%s and %s", {"a"}) gives "a and %s".
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 's' && text != texts.end()) {
        out += *text++;
        ++i;
        continue;
      }
      if (pattern[i + 1] == 'd' && number != numbers.end()) {
        out += std::to_string(*number++);
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string ComponentMessage(std::string_view componentName, std::string_view message) {
  if (componentName.empty()) return std::string(message);
  std::string out(componentName);
  out += ": ";
  out += message;
  return out;
}

void RaiseError(std::string_view componentName, std::string_view message) {
  throw ERuduvError(ComponentMessage(componentName, message));
}

}  // namespace ruduv
