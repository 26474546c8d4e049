// The engine's exceptions and the formatting of its message texts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ruduv {

// A database error: what() is the whole message, with the component's name and
// ": " in front when the component has a name.
class ERuduvError : public std::runtime_error {
 public:
  explicit ERuduvError(const std::string& message) : std::runtime_error(message) {}
};

// A general (non-database) error, such as the mask error of the filter language.
class EGeneralError : public std::runtime_error {
 public:
  explicit EGeneralError(const std::string& message) : std::runtime_error(message) {}
};

// Ends an operation without a message; whoever shows errors ignores it.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// Fills a message text: each %s takes the next text argument, each %d the next
// number, in order. Missing arguments leave the placeholder as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> texts,
                   std::initializer_list<long long> numbers = {});
inline std::string Format(std::string_view pattern, std::initializer_list<long long> numbers) {
  return Format(pattern, {}, numbers);
}

// "name: message" for a named component, the message alone otherwise.
std::string ComponentMessage(std::string_view componentName, std::string_view message);

[[noreturn]] void RaiseError(std::string_view componentName, std::string_view message);

}  // namespace ruduv
