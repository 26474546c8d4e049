// What every test of the window starts from and ends with: the Italian
// locale, dialogs that the test answers, errors collected rather than shown,
// a session that knows no password, a folder of the test's own for the
// catalogue, and another for the settings the window remembers. A QtTest class
// derives from QObject and this, calling StartSession in its init() and
// EndSession in its cleanup().
#pragma once

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>

#include "dataset/session.h"
#include "error_handler.h"
#include "main_window.h"
#include "main_window_access.h"
#include "sort_db_grid.h"
#include "support/test_support.h"
#include "text_convert.h"
#include "title_button_header.h"

namespace talvesco::testing {

// Sets an environment variable for the life of the object (a null value
// unsets it).
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnvironment() {
    if (wasSet_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool wasSet_;
};

// The sample catalogue's password.
inline constexpr const char* kSamplePassword = "CORVASINE";

// A click on the middle of a column's title.
inline void ClickTitle(TMain& window, int column) {
  TTitleButtonHeader& header = Controls(window).DBGrid1->TitleHeader();
  const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                      header.height() / 2);
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, centre);
}

class TWindowTestSession {
 protected:
  void StartSession() {
    locale_ = std::make_unique<ruduv::testing::ScopedLocale>("it_IT");
    dialogs_ = std::make_unique<ruduv::testing::ScriptedDialogs>();
    errors_.clear();
    SetErrorHandler([this](const std::exception& e) { errors_ << ErrorText(e); });
    while (!ruduv::Session().RememberedPasswords().empty())
      ruduv::Session().ForgetPassword(ruduv::Session().RememberedPasswords().front());
    folder_ = std::make_unique<QTemporaryDir>();
    settingsFolder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid() && settingsFolder_->isValid());
    // What the window remembers goes to the test's folder, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsFolder());
  }

  void EndSession() {
    SetErrorHandler({});
    dialogs_.reset();
    folder_.reset();
    settingsFolder_.reset();
    locale_.reset();
  }

  QString CatalogueFile() const { return folder_->filePath("vini.d"); }
  QString SettingsFolder() const { return settingsFolder_->path(); }
  // The sample catalogue becomes the folder's catalogue.
  void CopySample() const {
    QFile::remove(CatalogueFile());
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_CATALOGUE_DIR "/vini.d"), CatalogueFile()));
  }

  // A window on the folder's catalogue, shown, active and opened.
  std::unique_ptr<TMain> OpenWindow(const std::string& password) const {
    auto window = std::make_unique<TMain>(
        TMainSettings{QFile::encodeName(folder_->path()).toStdString(), password});
    window->show();
    window->activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window.get());
    window->FormCreate();
    return window;
  }

  std::unique_ptr<ruduv::testing::ScopedLocale> locale_;
  std::unique_ptr<ruduv::testing::ScriptedDialogs> dialogs_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<QTemporaryDir> settingsFolder_;
  QStringList errors_;
};

}  // namespace talvesco::testing
