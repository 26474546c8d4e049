// Which catalogue the program opens: a table file or a folder named on the
// command line (refused with a clear message when it cannot be one), or the
// user's own, which a new user's first start copies from the sample and a
// later start leaves as the user made it. The real program is started too,
// as a desktop starts it.
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include "catalogue_location.h"
#include "db_edit.h"
#include "format/file_system.h"
#include "main_window.h"
#include "startup.h"
#include "window_test_session.h"

using namespace talvesco;
using talvesco::testing::ScopedEnvironment;

namespace {

constexpr const char* kSampleTable = SAMPLE_CATALOGUE_DIR "/vini.d";

// The folder of the program as built, beside which its sample is.
QString ProgramFolder() {
  return QFileInfo(TALVESCO_PROGRAM).absolutePath();
}

// A path as the file system names it.
std::string Bytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A catalogue's folder, as Qt names it.
QString Folder(const TCatalogueLocation& location) {
  return QFile::decodeName(QByteArray::fromStdString(location.folder));
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A full disk: every write fails.
class FullDisk : public ruduv::TFileSystem {
 public:
  ssize_t WriteAt(int /*fd*/, const void* /*data*/, size_t /*size*/, uint64_t /*offset*/) override {
    errno = ENOSPC;
    return -1;
  }
};

}  // namespace

class CatalogueLocationTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareApplication(*qApp); }
  void init() { StartSession(); }
  void cleanup() { EndSession(); }

  void argumentsNameACatalogue();
  void argumentsThatCannotBe_data();
  void argumentsThatCannotBe();
  void aNewUserIsGivenTheSample();
  void theUsersCatalogueIsKept();
  void noSampleToGive();
  void aCopyThatFailsLeavesNoCatalogue();
  void aFolderThatCannotBeMade();
  void theWindowOpensATableFile();
  void theProgramStartsAsANewUser();

 private:
  QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }
  // A window on `location`'s catalogue, opened.
  std::unique_ptr<TMain> OpenOn(const TCatalogueLocation& location) const {
    auto window = std::make_unique<TMain>(
        TMainSettings{location.folder, talvesco::testing::kSamplePassword, location.tableName});
    window->show();
    window->FormCreate();
    return window;
  }
  static void ChangeACard(TMain& window) {
    window.Table1.Edit();
    window.Table1.FieldByName("VINO").setAsString("Vino della casa");
    window.Table1.Post();
  }
};

void CatalogueLocationTest::argumentsNameACatalogue() {
  QVERIFY(QDir(folder_->path()).mkdir("cantina"));
  QVERIFY(QFile::copy(kSampleTable, Path("cantina/altro.d")));
  QVERIFY(QFile::link(Path("cantina/altro.d"), Path("collegamento.d")));
  const struct {
    QString argument;
    QString folder;
    std::string tableName;
  } cases[] = {
      {Path("cantina"), Path("cantina"), "vini.d"},
      {Path("cantina") + "/", Path("cantina"), "vini.d"},
      {Path("cantina/altro.d"), Path("cantina"), "altro.d"},
      // A link is followed, so that saving replaces the table, not the link.
      {Path("collegamento.d"), Path("cantina"), "altro.d"},
  };
  for (const auto& c : cases) {
    QString error;
    const std::optional<TCatalogueLocation> location =
        CatalogueFromArgument(Bytes(c.argument), error);
    QVERIFY2(location.has_value(), qPrintable(c.argument + ": " + error));
    QCOMPARE(location->folder, Bytes(QFileInfo(c.folder).canonicalFilePath()));
    QCOMPARE(location->tableName, c.tableName);
  }
  // A relative argument is taken from the current directory.
  const QString current = QDir::currentPath();
  QVERIFY(QDir::setCurrent(folder_->path()));
  QString error;
  const std::optional<TCatalogueLocation> relative = CatalogueFromArgument("cantina", error);
  QDir::setCurrent(current);
  QVERIFY(relative.has_value());
  QCOMPARE(relative->folder, Bytes(QFileInfo(Path("cantina")).canonicalFilePath()));
  // A name that is not UTF-8 ("vecchià" in Latin-1) is kept byte for byte, as
  // the file system has it.
  const std::string latin1 = Bytes(QFileInfo(folder_->path()).canonicalFilePath()) + "/vecchi\xe0";
  QCOMPARE(::mkdir(latin1.c_str(), 0700), 0);
  const std::optional<TCatalogueLocation> named = CatalogueFromArgument(latin1 + "/", error);
  QVERIFY2(named.has_value(), qPrintable(error));
  QCOMPARE(named->folder, latin1);
  QCOMPARE(named->tableName, std::string("vini.d"));
}

void CatalogueLocationTest::argumentsThatCannotBe_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");
  QTest::newRow("missing") << "missing"
                           << "Il catalogo \"%1\" non esiste.";
  QTest::newRow("dangling link") << "dangling"
                                 << "Il catalogo \"%1\" non esiste.";
  QTest::newRow("FIFO") << "fifo"
                        << "\"%1\" non è un file di tabella né una cartella.";
  QTest::newRow("unreadable file") << "unreadable"
                                   << "Il catalogo \"%1\" non si può leggere: permesso negato.";
  QTest::newRow("closed folder") << "closed"
                                 << "La cartella \"%1\" non si può aprire: permesso negato.";
}

void CatalogueLocationTest::argumentsThatCannotBe() {
  QFETCH(QString, kind);
  QFETCH(QString, message);
  const QString path = Path("argomento");
  if (kind == "dangling") QVERIFY(QFile::link(Path("nessuno.d"), path));
  if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  if (kind == "unreadable" || kind == "closed") {
    if (::geteuid() == 0) QSKIP("root reads and enters whatever it likes");
    if (kind == "unreadable") QVERIFY(QFile::copy(kSampleTable, path));
    if (kind == "closed") QVERIFY(QDir(folder_->path()).mkdir("argomento"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
  }
  QString error;
  QVERIFY(!CatalogueFromArgument(Bytes(path), error).has_value());
  QCOMPARE(error, message.arg(path));
  if (kind == "closed") ::chmod(QFile::encodeName(path).constData(), 0700);
}

void CatalogueLocationTest::aNewUserIsGivenTheSample() {
  // XDG_DATA_HOME names a folder not made yet.
  const QString dataHome = Path("dati");
  ScopedEnvironment environment("XDG_DATA_HOME", QFile::encodeName(dataHome));
  QCOMPARE(UserCatalogueFolder(), dataHome + "/talvesco");
  QString error;
  const std::optional<TCatalogueLocation> location = UserCatalogue(ProgramFolder(), error);
  QVERIFY2(location.has_value(), qPrintable(error));
  QCOMPARE(Folder(*location), dataHome + "/talvesco");
  QCOMPARE(location->tableName, std::string("vini.d"));
  // The sample's cellar with it.
  for (const char* file : {"vini.d", "cantina.d", "assaggi.d"})
    QCOMPARE(FileBytes(Folder(*location) + "/" + file),
             FileBytes(QString(SAMPLE_CATALOGUE_DIR "/") + file));
  // The user's data is the user's alone.
  struct stat folder {};
  QCOMPARE(::stat(location->folder.c_str(), &folder), 0);
  QCOMPARE(folder.st_mode & 0777, 0700u);
  QCOMPARE(
      QDir(Folder(*location)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      (QStringList{"assaggi.d", "cantina.d", "vini.d"}));
  const std::unique_ptr<TMain> window = OpenOn(*location);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(window->Table1.Active());
  QVERIFY(Controls(*window).DBGrid1->model()->rowCount() > 50);
  QVERIFY(!Controls(*window).DetailEdits[0]->text().isEmpty());
}

void CatalogueLocationTest::theUsersCatalogueIsKept() {
  ScopedEnvironment environment("XDG_DATA_HOME", QFile::encodeName(Path("dati")));
  QString error;
  const std::optional<TCatalogueLocation> first = UserCatalogue(ProgramFolder(), error);
  QVERIFY(first.has_value());
  {
    // The user changes a card and closes the window, which saves.
    std::unique_ptr<TMain> window = OpenOn(*first);
    ChangeACard(*window);
    QVERIFY(window->close());
  }
  const QByteArray saved = FileBytes(Folder(*first) + "/vini.d");
  QVERIFY(saved != FileBytes(kSampleTable));
  const std::optional<TCatalogueLocation> second = UserCatalogue(ProgramFolder(), error);
  QVERIFY(second.has_value());
  QCOMPARE(Folder(*second), Folder(*first));
  QCOMPARE(FileBytes(Folder(*second) + "/vini.d"), saved);
  // A catalogue that is not a readable table is the user's too: the window
  // says what is wrong with it, and nothing replaces it.
  QVERIFY(QFile::remove(Folder(*second) + "/vini.d"));
  QVERIFY(QFile::link(Folder(*second) + "/perduto.d", Folder(*second) + "/vini.d"));
  QVERIFY(UserCatalogue(ProgramFolder(), error).has_value());
  QVERIFY(QFileInfo(Folder(*second) + "/vini.d").isSymLink());
  QVERIFY(errors_.isEmpty());
}

void CatalogueLocationTest::noSampleToGive() {
  ScopedEnvironment environment("XDG_DATA_HOME", QFile::encodeName(Path("dati")));
  QString error;
  QVERIFY(!UserCatalogue(folder_->path(), error).has_value());
  QCOMPARE(error, QString("In \"%1\" non c'è un catalogo, e il catalogo di esempio da copiarvi non "
                          "si trova accanto al programma (\"%2\").")
                      .arg(Path("dati/talvesco"), folder_->path()));
  QVERIFY(!QFileInfo::exists(Path("dati")));
}

void CatalogueLocationTest::aCopyThatFailsLeavesNoCatalogue() {
  ScopedEnvironment environment("XDG_DATA_HOME", QFile::encodeName(Path("dati")));
  FullDisk fullDisk;
  ruduv::SetFileSystem(&fullDisk);
  QString error;
  const bool given = UserCatalogue(ProgramFolder(), error).has_value();
  ruduv::SetFileSystem(nullptr);
  QVERIFY(!given);
  const QString folder = Path("dati/talvesco");
  // The cellar's tables go first, the wine table last: the first copy failed.
  QCOMPARE(error, QString("Il catalogo di esempio non si può copiare in \"%1\":\n%1/assaggi.d: %2")
                      .arg(folder, std::strerror(ENOSPC)));
  QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  // The next start copies it whole.
  QVERIFY(UserCatalogue(ProgramFolder(), error).has_value());
  QCOMPARE(FileBytes(folder + "/vini.d"), FileBytes(kSampleTable));
}

void CatalogueLocationTest::aFolderThatCannotBeMade() {
  // A file stands where the data folder should be; a relative XDG_DATA_HOME
  // is ignored, as the standard says.
  ScopedEnvironment home("HOME", QFile::encodeName(folder_->path()));
  ScopedEnvironment dataHome("XDG_DATA_HOME", "relativo");
  QVERIFY(QDir(folder_->path()).mkpath(".local"));
  QFile blocker(Path(".local/share"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QCOMPARE(UserCatalogueFolder(), Path(".local/share/talvesco"));
  QString error;
  QVERIFY(!UserCatalogue(ProgramFolder(), error).has_value());
  QCOMPARE(error, QString("\"%1\" non è una cartella.").arg(Path(".local/share")));
}

void CatalogueLocationTest::theWindowOpensATableFile() {
  QVERIFY(QFile::copy(kSampleTable, Path("altro.d")));
  QString error;
  const std::optional<TCatalogueLocation> location =
      CatalogueFromArgument(Bytes(Path("altro.d")), error);
  QVERIFY(location.has_value());
  std::unique_ptr<TMain> window = OpenOn(*location);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(window->Table1.Active());
  QVERIFY(QFileInfo::exists(Path(".altro.d.lock")));
  ChangeACard(*window);
  QVERIFY(window->close());
  // The file named was saved, and no other one made.
  QVERIFY(FileBytes(Path("altro.d")) != FileBytes(kSampleTable));
  QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{"altro.d"});
}

void CatalogueLocationTest::theProgramStartsAsANewUser() {
  // The program as built, started with a home of its own: the sample is found
  // beside it, copied and opened; the second start opens what the first left.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", folder_->path());
  environment.remove("XDG_DATA_HOME");
  // A new user has remembered nothing yet.
  environment.insert("XDG_CONFIG_HOME", Path(".config"));
  environment.remove("TALVESCO_PASSWORD");
  const auto start = [&](const QStringList& arguments, QString& errors) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(TALVESCO_PROGRAM, arguments);
    if (!program.waitForFinished(60000)) return -1;
    errors = QString::fromLocal8Bit(program.readAllStandardError());
    errors.remove(QRegularExpression("QStandardPaths: [^\n]*\n"));
    return program.exitCode();
  };
  const QString catalogue = Path(".local/share/talvesco/vini.d");
  QString errors;
  QCOMPARE(start({"--screenshot", Path("prima.png")}, errors), 0);
  QCOMPARE(errors, QString());
  QCOMPARE(FileBytes(catalogue), FileBytes(kSampleTable));
  QVERIFY(!QImage(Path("prima.png")).isNull());

  {
    std::unique_ptr<TMain> window = OpenOn({Bytes(QFileInfo(catalogue).absolutePath())});
    ChangeACard(*window);
    QVERIFY(window->close());
  }
  const QByteArray users = FileBytes(catalogue);
  QVERIFY(users != FileBytes(kSampleTable));
  QCOMPARE(start({"--screenshot", Path("seconda.png")}, errors), 0);
  QCOMPARE(errors, QString());
  QCOMPARE(FileBytes(catalogue), users);

  QCOMPARE(start({"--screenshot", Path("terza.png"), Path("nessuno.d")}, errors), 1);
  QCOMPARE(errors, "talvesco: Il catalogo \"" + Path("nessuno.d") + "\" non esiste.\n");
  QVERIFY(!QFileInfo::exists(Path("terza.png")));
}

QTEST_MAIN(CatalogueLocationTest)
#include "catalogue_location_test.moc"
