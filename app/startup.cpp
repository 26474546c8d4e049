#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <QWindow>
#include <cstdio>

#include "catalogue_location.h"
#include "dataset/session.h"
#include "end_requests.h"
#include "error_handler.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "remembered.h"
#include "text_convert.h"

// The pictures and texts are compiled into the window's library, whose
// resources a program must register itself.
static void RegisterResources() {
  Q_INIT_RESOURCE(talvesco);
}

namespace talvesco {
namespace {

// The catalogue's password when the setting is not given: the one its table
// files have always had.
constexpr const char* kDefaultPassword = "CORVASINE";

constexpr const char* kUsage = "talvesco [--screenshot PICTURE] [FILE | FOLDER]";

void PrintError(const QString& text) {
  std::fprintf(stderr, "talvesco: %s\n", text.toLocal8Bit().constData());
}

// A start-up problem, on standard error and, with a screen, in a box too: a
// program started from a menu or a file manager has no terminal to read.
void ReportStartupProblem(const QString& text, bool onScreen) {
  PrintError(text);
  if (onScreen) QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), text);
}

// The window's fonts are named as on the platform the catalogue comes from;
// here they are drawn with fonts of the same width.
void SubstituteFonts() {
  const QStringList sansSerif = {"Liberation Sans", "Arimo", "DejaVu Sans"};
  QFont::insertSubstitutions("MS Sans Serif", sansSerif);
  QFont::insertSubstitutions("System", sansSerif);
}

// The window is on the screen and painted before the table opens, so that a
// long open shows its progress in it. Nothing of the engine runs meanwhile.
void ShowBeforeOpening(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (window.windowHandle() != nullptr && !window.windowHandle()->isExposed() &&
         waited.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  QApplication::processEvents();
}

}  // namespace

void PrepareApplication(QApplication& application) {
  RegisterResources();
  // What the program remembers (QSettings) goes under these names:
  // ~/.config/talvesco/Talvesco.conf.
  QApplication::setOrganizationName("talvesco");
  QApplication::setApplicationName("Talvesco");
  QApplication::setApplicationDisplayName("Talvesco");
  // The desktop shows the window with the desktop entry's name and icon.
  QGuiApplication::setDesktopFileName(TALVESCO_APP_ID);
  QApplication::setWindowIcon(QIcon(":/icons/talvesco.svg"));
  SubstituteFonts();
  auto* translator = new QTranslator(&application);
  if (translator->load("qtbase_it", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
}

std::optional<TStartupOptions> ParseArguments(const std::vector<std::string>& arguments,
                                              QString& error) {
  TStartupOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--screenshot") {
      if (i + 1 >= arguments.size()) {
        error = "--screenshot needs the name of the picture to save";
        return std::nullopt;
      }
      options.screenshot = QFile::decodeName(QByteArray::fromStdString(arguments[++i]));
    } else if (argument.starts_with('-')) {
      error = "unknown option " + QString::fromLocal8Bit(argument) + " (" + kUsage + ")";
      return std::nullopt;
    } else if (options.catalogue.empty()) {
      options.catalogue = argument;
    } else {
      error = QString("one catalogue only (") + kUsage + ")";
      return std::nullopt;
    }
  }
  return options;
}

std::optional<TCatalogueLocation> CatalogueToOpen(const TStartupOptions& options,
                                                  const QString& programFolder, QString& error,
                                                  QString& notice) {
  if (!options.catalogue.empty()) return CatalogueFromArgument(options.catalogue, error);
  const QList<QByteArray> recent = RecentCatalogues();
  if (!recent.isEmpty()) {
    QString problem;
    if (auto last = CatalogueFromArgument(recent.front().toStdString(), problem)) return last;
    notice = problem + " Si apre il catalogo dell'utente.";
  }
  return UserCatalogue(programFolder, error);
}

std::optional<std::string> TablePassword() {
  const QString setting = qEnvironmentVariableIsSet("TALVESCO_PASSWORD")
                              ? qEnvironmentVariable("TALVESCO_PASSWORD")
                              : QString(kDefaultPassword);
  std::string password;
  if (!FromQString(setting, password)) return std::nullopt;
  return password;
}

void ShowAndOpen(TMain& window) {
  if (!KeepWindowPlace(window, "main")) {
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
  }
  window.show();
  ShowBeforeOpening(window);
  window.FormCreate();
}

int RunTalvesco(int argc, char** argv) {
  ruduv::Session();
  // The arguments stay bytes: a folder's name need not be UTF-8.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  QString error;
  const std::optional<TStartupOptions> options = ParseArguments(arguments, error);
  if (!options) {
    PrintError(error);
    return 2;
  }
  const bool picture = !options->screenshot.isEmpty();
  if (picture) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication application(argc, argv);
  PrepareApplication(application);

  const std::optional<std::string> password = TablePassword();
  if (!password) {
    PrintError("TALVESCO_PASSWORD holds a character that the catalogue's files cannot hold");
    return 2;
  }
  QString problem;
  QString notice;
  const std::optional<TCatalogueLocation> catalogue =
      CatalogueToOpen(*options, QApplication::applicationDirPath(), problem, notice);
  if (!catalogue) {
    ReportStartupProblem(problem, !picture);
    return 1;
  }
  if (!notice.isEmpty()) PrintError(notice);
  // With no screen to answer a box on, errors are printed instead.
  TQtDialogs dialogs;
  if (picture)
    SetErrorHandler([](const std::exception& e) { PrintError(ErrorText(e)); });
  else
    ruduv::SetDialogs(&dialogs);

  int result = 0;
  {
    TMain window({catalogue->folder, *password, catalogue->tableName});
    ShowAndOpen(window);
    if (!notice.isEmpty() && !picture)
      QMessageBox::warning(&window, QApplication::applicationDisplayName(), notice);
    if (picture) {
      QApplication::processEvents();
      if (!window.grab().save(options->screenshot)) {
        PrintError("cannot save " + options->screenshot);
        result = 1;
      }
    } else {
      const TEndRequests endRequests(window);
      result = QApplication::exec();
    }
  }
  ruduv::SetDialogs(nullptr);
  return result;
}

}  // namespace talvesco
