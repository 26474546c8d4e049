// Helpers for the engine's tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/dialogs.h"

namespace ruduv::testing {

// Makes a locale current for the life of the object, and restores the one
// before it afterwards. Tests always set the locale explicitly.
class ScopedLocale {
 public:
  // The locale of that ICU name with the formats ICU gives it.
  explicit ScopedLocale(const std::string& name = "it_IT");
  ~ScopedLocale();

 private:
  struct Saved;
  Saved* saved_;
};

// Dialogs answered from a script: each password prompt takes the next answer
// (an empty deque cancels); every dialog shown is recorded.
class ScriptedDialogs : public TDialogs {
 public:
  ScriptedDialogs();            // installs itself
  ~ScriptedDialogs() override;  // restores the default dialogs

  bool PromptPassword(std::string& password) override;
  void Warning(const std::string& text) override { warnings.push_back(text); }
  bool Confirm(const std::string& text) override;
  void Error(const std::string& text) override { errors.push_back(text); }

  std::deque<std::string> passwordAnswers;
  std::deque<bool> confirmAnswers;
  int prompts = 0;
  std::vector<std::string> promptTexts;  // the text each prompt started with
  std::vector<std::string> warnings;
  std::vector<std::string> confirmations;
  std::vector<std::string> errors;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values);
std::vector<uint8_t> FromHex(const std::string& hex);
std::string ToHex(const uint8_t* data, size_t size);
// Writes `bytes` as the whole file at `path` (a seed of a fuzz corpus).
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace ruduv::testing
