/*
 * Keeps the one TDialogs in use. Until another is set, a headless default refuses prompts and
 * confirmations and writes warnings and errors to standard error.
 */
#include "base/dialogs.h"

#include <cstdio>

namespace ruduv {
namespace {

class HeadlessDialogs final : public TDialogs {
 public:
  bool PromptPassword(std::string&) override { return false; }
  void Warning(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool Confirm(const std::string&) override { return false; }
  void Error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

HeadlessDialogs headless;
TDialogs* installed = &headless;

}  // namespace

TDialogs& Dialogs() {
  return *installed;
}

void SetDialogs(TDialogs* dialogs) {
  // A null pointer restores the headless default, so Dialogs() never dereferences null.
  installed = dialogs ? dialogs : &headless;
}

}  // namespace ruduv
