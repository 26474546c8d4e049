/*
 * Implements the engine's test helpers: a locale made current for an object's lifetime, dialogs
 * answered from queues with every call recorded, and conversions between bytes, hex text and
 * files.
 */
#include "support/test_support.h"

#include <fstream>
#include <memory>

#include "locale/locale.h"

namespace ruduv::testing {

// Kept behind a pointer so the header does not need the locale's types.
struct ScopedLocale::Saved {
  std::shared_ptr<const TLocale> previous;
};

// The locale current before is kept and put back by the destructor, so nested objects must end in
// reverse order.
ScopedLocale::ScopedLocale(const std::string& name) : saved_(new Saved) {
  saved_->previous = SetCurrentLocale(TLocale::Create(name));
}

ScopedLocale::~ScopedLocale() {
  SetCurrentLocale(saved_->previous);
  delete saved_;
}

ScriptedDialogs::ScriptedDialogs() {
  SetDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
  SetDialogs(nullptr);
}

// Each prompt is counted and its starting text recorded before an answer is taken. When no answers
// are left it returns false and leaves `password` as it was.
bool ScriptedDialogs::PromptPassword(std::string& password) {
  ++prompts;
  promptTexts.push_back(password);
  if (passwordAnswers.empty()) return false;
  password = passwordAnswers.front();
  passwordAnswers.pop_front();
  return true;
}

bool ScriptedDialogs::Confirm(const std::string& text) {
  confirmations.push_back(text);
  if (confirmAnswers.empty()) return false;
  const bool answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Reads two hex digits per byte; a trailing odd digit is ignored, so "abc" gives {0xab}.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Lower case, high nibble first: 0xAB gives "ab".
std::string ToHex(const uint8_t* data, size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ruduv::testing
