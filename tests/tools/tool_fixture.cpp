/*
 * Supplies the tool tests' fixture. ScopedEnv keeps a variable's old value so it can restore it,
 * or unset it again if it had none. SetUp gives each test a fresh directory under the temp
 * directory and a session with no remembered passwords. TearDown deletes that directory.
 * WriteEveryType builds and saves a two-record table of fourteen field types, and Run clears the
 * captured streams before each RunTool call.
 */
#include "tool_fixture.h"

#include <unistd.h>

#include <cstdlib>

#include "dataset/session.h"
#include "format/file_io.h"
#include "locale/calendar.h"
#include "support/store_test_util.h"

namespace ruduv::tool {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // The old value is copied before setenv can change the memory getenv pointed to. had_ separates
  // an empty old value from an unset variable.
  if (const char* old = std::getenv(name)) old_ = old, had_ = true;
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_, old_.c_str(), 1);
  } else {
    ::unsetenv(name_);
  }
}

void ToolTest::SetUp() {
  // The pid and test name keep concurrent runs and different tests out of each other's
  // directories.
  dir_ = std::filesystem::temp_directory_path() /
         ("ruduv_tool_test_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir_);
  // Each test starts from a session that knows no password, as a new process
  // of the tool does.
  while (!Session().RememberedPasswords().empty())
    Session().ForgetPassword(Session().RememberedPasswords().front());
}

void ToolTest::TearDown() {
  std::filesystem::remove_all(dir_);
}

std::string ToolTest::WriteEveryType(const std::string& name, const std::string& password,
                                     const std::string& comment) {
  TRuduvCursor store;
  testing::MakeFields(
      store, {"XXX.Nome 9", "XXX.Note s40", "XXX.Qta l", "XXX.Num i", "XXX.Ok b", "XXX.Prezzo f",
              "XXX.Costo c", "XXX.Giorno d", "XXX.Ora v", "XXX.Quando t", "XXX.Id a", "XXX.Dati o",
              "XXX.Testo m", "XXX.Foto g"});
  testing::Buffer full(store);
  full.values()
      .Text("Nome", "Barolo")
      .Text("Note", "caff\xE8 \"forte\", fine\nriga")
      .Int("Qta", -3)
      .Int("Num", 2000000000)
      .Int("Ok", -1)
      .Real("Prezzo", 13.5)
      .Real("Costo", 0.1)
      .Int("Giorno", DayNumber(1990, 12, 25))
      .Int("Ora", TimeMs(13, 5, 7, 9))
      .Real("Quando", DayNumber(2000, 2, 29) * double(kMsPerDay) + TimeMs(23, 59, 59, 999))
      .Text("Dati", std::string("\x00\x01\xFFz", 4))
      .Text("Testo", "Nota\tlunga")
      .Text("Foto", "GIF");
  testing::Buffer empty(store);
  std::string reason;
  EXPECT_TRUE(store.StoreRecord(full.data(), nullptr, reason));
  // The second record comes from an untouched buffer, so it is the record of empty values.
  EXPECT_TRUE(store.StoreRecord(empty.data(), nullptr, reason));
  store.AcceptAll();
  // An empty password saves a plain table, which info then reports as "kind: plain".
  store.password = password;
  store.comment = comment;
  const std::string path = Path(name);
  ReplaceFile(path, testing::Save(store));
  return path;
}

int ToolTest::Run(const std::vector<std::string>& args) {
  // Both streams are emptied first, so tests can compare them whole against the latest command
  // alone.
  out_.str("");
  err_.str("");
  return RunTool(args, {out_, err_});
}

}  // namespace ruduv::tool
