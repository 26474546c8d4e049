// "Esporta CSV..." and "Importa CSV..." driven from the window as a user drives
// them (the shortcuts, the file chooser answered by the test), against the
// ruduv tool's export and import of the sample catalogue.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "card_menu.h"
#include "dataset/change_journal.h"
#include "dataset/session.h"
#include "db_edit.h"
#include "error_handler.h"
#include "file_bytes.h"
#include "file_choice.h"
#include "find_edit.h"
#include "format/journal_file.h"
#include "main_window.h"
#include "sort_db_grid.h"
#include "startup.h"
#include "support/test_support.h"
#include "text_convert.h"
#include "tool.h"
#include "user_input.h"
#include "window_test_session.h"

using namespace ruduv;
using namespace talvesco;
using talvesco::testing::FileBytes;
using talvesco::testing::WriteFile;

namespace {

constexpr const char* kPassword = talvesco::testing::kSamplePassword;
const QString kSampleCsv = QStringLiteral(SAMPLE_CSV);
// The sample catalogue's fields, as the build gives them to ruduv create.
constexpr const char* kSampleFields =
    "VINO:String:50;TIPOLOGIA:String:100;FLAG:SmallStr:3;NOZIONI:Memo;VITIGNO:String:100;"
    "PROVINCIA:String:100;ANNI_DI_IN:String:100;PROFUMO:String:100;SAPORE:String:100;"
    "TENORE_ALC:String:80;TEMPERATUR:String:80";

// `text` in UTF-16, in either byte order, with or without the byte order mark.
QByteArray Utf16(const QByteArray& text, bool bigEndian, bool mark) {
  QByteArray out;
  if (mark) out += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (const char c : text) {
    out += bigEndian ? '\0' : c;
    out += bigEndian ? c : '\0';
  }
  return out;
}

// Opens and closes the writing end of the FIFO at `path` after five seconds,
// unless stopped first: a reader that waits for a writer is let go, and the
// test fails instead of hanging.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string path)
      : thread_([this, path = std::move(path)] {
          for (int i = 0; i < 100 && !stop_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          if (stop_) return;
          const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
        }) {}
  ~FifoWatchdog() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

}  // namespace

class CsvCommandsTest : public QObject, public talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void exportWritesWhatTheToolWrites();
  void exportWritesTheGridsCards();
  void aFailedExportSaysWhy();
  void importThenSaveRoundTripsTheSample();
  void aBadRowAppendsNothing_data();
  void aBadRowAppendsNothing();
  void onlyARegularFileIsRead_data();
  void onlyARegularFileIsRead();
  void runningOutOfMemoryIsAMessage();

 private:
  // The window on a catalogue in the test's folder: a copy of the sample, or
  // an empty one with the sample's fields.
  TMain& Open(bool empty = false);
  QString Folder() const { return folder_->path(); }
  // Runs the ruduv tool in this process; its standard output.
  std::string Tool(const std::vector<std::string>& args);
  // The next file chooser answers `path`.
  void Answer(const QString& path);
  void Press(Qt::Key key) { QTest::keyClick(window_.get(), key, Qt::ControlModifier); }

  std::unique_ptr<TMain> window_;
  QStringList suggestions_;  // what each file chooser suggested
};

void CsvCommandsTest::initTestCase() {
  PrepareApplication(*qApp);
  qputenv("RUDUV_PASSWORD", kPassword);
  qputenv("RUDUV_NEW_PASSWORD", kPassword);
}

void CsvCommandsTest::init() {
  StartSession();
  suggestions_.clear();
}

void CsvCommandsTest::cleanup() {
  window_.reset();
  SetFileChooser({});
  EndSession();
}

TMain& CsvCommandsTest::Open(bool empty) {
  if (empty)
    Tool({"create", CatalogueFile().toStdString(), "--fields", kSampleFields});
  else
    CopySample();
  window_ = OpenWindow(kPassword);
  return *window_;
}

std::string CsvCommandsTest::Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = tool::RunTool(args, {out, err});
  if (status != tool::kExitOk) qWarning("ruduv: %s", err.str().c_str());
  return out.str();
}

void CsvCommandsTest::Answer(const QString& path) {
  SetFileChooser([this, path](QWidget*, TFileAccess, const QString&, const QString& suggested,
                              const QString&) {
    suggestions_ << suggested;
    return path;
  });
}

void CsvCommandsTest::exportWritesWhatTheToolWrites() {
  TMain& window = Open();
  QCOMPARE(Controls(window).CardMenu->ExportCsv->shortcut(), QKeySequence("Ctrl+E"));
  // The grid in the order the cards were stored, as the tool writes them.
  window.Table1.setIndexFieldNames("");
  const QString exported = folder_->filePath("esportato.csv");
  Answer(exported);
  Press(Qt::Key_E);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(suggestions_, QStringList{folder_->filePath("vini.csv")});
  const QString byTool = folder_->filePath("ruduv.csv");
  Tool({"export", CatalogueFile().toStdString(), byTool.toStdString()});
  QCOMPARE(FileBytes(exported), FileBytes(byTool));
  QCOMPARE(FileBytes(exported), FileBytes(kSampleCsv));

  // Never over the catalogue itself.
  const QByteArray catalogue = FileBytes(CatalogueFile());
  Answer(CatalogueFile());
  Press(Qt::Key_E);
  QCOMPARE(errors_.size(), 1);
  QVERIFY2(errors_[0].contains(QString::fromUtf8("è il file del catalogo")),
           qPrintable(errors_[0]));
  QCOMPARE(FileBytes(CatalogueFile()), catalogue);
}

void CsvCommandsTest::exportWritesTheGridsCards() {
  TMain& window = Open();
  Controls(window).FindEdit1->setFocus();
  talvesco::testing::TypeText(Controls(window).FindEdit1, "rosso");
  QTRY_VERIFY(Controls(window).DBGrid1->model()->rowCount() < 73);
  const int rows = Controls(window).DBGrid1->model()->rowCount();
  QVERIFY(rows > 2);
  // An edit in progress is written as the grid shows it, and the current card
  // stays current.
  window.Table1.setRecNo(2);
  Controls(window).DetailEdits[2]->setFocus();
  talvesco::testing::TypeText(Controls(window).DetailEdits[2], " (prova)");  // PROVINCIA
  QCOMPARE(window.Table1.State(), dsEdit);
  const QString exported = folder_->filePath("rossi.csv");
  Answer(exported);
  Controls(window).CardMenu->ExportCsv->trigger();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(window.Table1.State(), dsBrowse);
  QCOMPARE(window.Table1.RecNo(), 2);
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), rows);

  // Read back by the tool's own import into a copy: the grid's cards, in its
  // order (by VINO), the edit included.
  const QString copy = folder_->filePath("copia.d");
  Tool({"create", copy.toStdString(), "--fields", kSampleFields});
  QCOMPARE(Tool({"import", exported.toStdString(), copy.toStdString()}),
           "imported " + std::to_string(rows) + " records into " + copy.toStdString() + "\n");
  const QJsonArray records =
      QJsonDocument::fromJson(QByteArray::fromStdString(Tool({"dump", copy.toStdString()})))
          .object()["records"]
          .toArray();
  QCOMPARE(records.size(), rows);
  for (int row = 0; row < rows; ++row)
    QCOMPARE(records[row]["VINO"].toString(),
             Controls(window).DBGrid1->model()->index(row, 0).data().toString());
  QVERIFY2(records[1]["PROVINCIA"].toString().endsWith(" (prova)"),
           qPrintable(records[1]["PROVINCIA"].toString()));
}

void CsvCommandsTest::aFailedExportSaysWhy() {
  Open();
  const QString nowhere = folder_->filePath("manca/vini.csv");
  Answer(nowhere);
  Press(Qt::Key_E);
  QCOMPARE(errors_, QStringList{"Impossibile esportare il CSV " + nowhere +
                                ": No such file or directory"});
}

void CsvCommandsTest::importThenSaveRoundTripsTheSample() {
  TMain& window = Open(/*empty=*/true);
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 0);
  QCOMPARE(Controls(window).CardMenu->ImportCsv->shortcut(), QKeySequence("Ctrl+I"));
  Answer(kSampleCsv);
  Press(Qt::Key_I);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(suggestions_, QStringList{Folder()});
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 73);
  // New cards, not saved: counted, lit, and green.
  QCOMPARE(window.Table1.PendingChanges(), 73);
  QVERIFY(Controls(window).BitBtn1->isEnabled());
  QVERIFY(window.isWindowModified());
  QCOMPARE(window.Table1.RecNo(), 1);
  QCOMPARE(window.Table1.UpdateStatus(), usInserted);
  // The journal, written in batches during the import, holds every card
  // once it ends: the table's fields, then one entry a card.
  const QByteArray journal = FileBytes(QString::fromStdString(
      ruduv::JournalPathOf(CatalogueFile().toStdString())));
  const ruduv::TJournalContents written = ruduv::ReadJournal(
      reinterpret_cast<const uint8_t*>(journal.constData()), journal.size(), kPassword);
  QCOMPARE(written.entries.size(), size_t{1 + 73});
  QCOMPARE(written.unreadable, 0);
  window.Table1.setRecNo(2);  // the current row keeps the highlight
  Controls(window).DBGrid1->setFocus();
  QApplication::processEvents();
  TSortDBGrid& grid = *Controls(window).DBGrid1;
  const QImage image = grid.viewport()->grab().toImage();
  for (const int row : {0, 2, 5}) {
    const QRect cell = grid.visualRect(grid.model()->index(row, 0));
    QCOMPARE(
        image.pixelColor(QPoint(cell.right() - 3, cell.center().y()) * image.devicePixelRatio()),
        QColor(224, 255, 224));
  }

  QTest::mouseClick(Controls(window).BitBtn1, Qt::LeftButton);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(!Controls(window).BitBtn1->isEnabled());
  window.Table1.setIndexFieldNames("");
  const QString exported = folder_->filePath("di_nuovo.csv");
  Answer(exported);
  Press(Qt::Key_E);
  QCOMPARE(FileBytes(exported), FileBytes(kSampleCsv));
  const QString byTool = folder_->filePath("ruduv.csv");
  Tool({"export", CatalogueFile().toStdString(), byTool.toStdString()});
  QCOMPARE(FileBytes(byTool), FileBytes(kSampleCsv));
}

void CsvCommandsTest::aBadRowAppendsNothing_data() {
  QTest::addColumn<QByteArray>("csv");
  QTest::addColumn<QString>("message");  // after the file's name
  const QByteArray longName(51, 'x');
  QTest::newRow("a value too many")
      << QByteArray("VINO,VITIGNO\r\nLessona,Nebbiolo\r\nBramaterra,Nebbiolo,Croatina\r\n")
      << "riga 3: 3 valori per 2 colonne";
  QTest::newRow("too long") << QByteArray("VINO,VITIGNO\r\nLessona,Nebbiolo\r\n" + longName +
                                          ",Nebbiolo\r\n")
                            << "riga 3, colonna 1 (VINO): il testo supera i 50 caratteri";
  QTest::newRow("no Windows-1252 form")
      << QByteArray("VINO,PROVINCIA\nLessona,Biella\n\nSanta Mad\xC4\x81lena,Bolzano\n")
      << QString::fromUtf8(
             "riga 4, colonna 1 (VINO): il carattere al byte 10 non è UTF-8 "
             "valido o non esiste in Windows-1252");
  QTest::newRow("unknown header") << QByteArray("VINO,Colore\r\nLessona,rosso\r\n")
                                  << "riga 1, colonna 2 (Colore): la tabella non ha un campo "
                                     "con questo nome";
  QTest::newRow("not CSV") << QByteArray("VINO\r\nLessona\r\n\"Gattinara\r\n")
                           << QString::fromUtf8("riga 3: un campo tra virgolette non è chiuso");
  QTest::newRow("a value too few")
      << QByteArray("VINO,VITIGNO\r\nLessona\r\n") << "riga 2: 1 valore per 2 colonne";
  QTest::newRow("a value for no column")
      << QByteArray("VINO\r\nLessona,Nebbiolo\r\n") << "riga 2: 2 valori per 1 colonna";
  // UTF-16, as some programs save a CSV: its own message, rather than a bad
  // character in line 1.
  const QByteArray text("VINO,VITIGNO\r\nLessona,Nebbiolo\r\n");
  for (const bool bigEndian : {false, true}) {
    for (const bool mark : {false, true}) {
      const QString order = bigEndian ? "big-endian" : "little-endian";
      QTest::newRow(qPrintable("UTF-16 " + order + (mark ? " marked" : "")))
          << Utf16(text, bigEndian, mark)
          << QString::fromUtf8(
                 "il file è in UTF-16 (%1), non in UTF-8: salvarlo in UTF-8 e "
                 "importarlo di nuovo")
                 .arg(order);
    }
  }
}

void CsvCommandsTest::aBadRowAppendsNothing() {
  QFETCH(QByteArray, csv);
  QFETCH(QString, message);
  TMain& window = Open();
  const QString path = folder_->filePath("nuovi.csv");
  WriteFile(path, csv);
  Answer(path);
  Controls(window).CardMenu->ImportCsv->trigger();
  QCOMPARE(errors_.size(), 1);
  QCOMPARE(errors_[0], QString::fromUtf8("Il file «%1» non è stato importato, nessuna scheda è "
                                         "stata aggiunta:\n%2.")
                           .arg(path, message));
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 73);
  QCOMPARE(window.Table1.PendingChanges(), 0);
  QVERIFY(!Controls(window).BitBtn1->isEnabled());
}

void CsvCommandsTest::onlyARegularFileIsRead_data() {
  QTest::addColumn<QString>("path");  // "" for a FIFO in the test's folder
  QTest::addColumn<QString>("kind");
  QTest::newRow("FIFO") << QString() << "una FIFO (pipe con nome)";
  QTest::newRow("/dev/zero") << "/dev/zero"
                             << "un dispositivo a caratteri";
  QTest::newRow("folder") << "."
                          << "una cartella";
}

// A FIFO once blocked the window for ever in open(), and /dev/zero was read
// until the memory ran out: both are refused at once, as every file that is
// not a regular one, and nothing is added.
void CsvCommandsTest::onlyARegularFileIsRead() {
  QFETCH(QString, path);
  QFETCH(QString, kind);
  TMain& window = Open();
  if (path.isEmpty()) {
    path = folder_->filePath("tubo.csv");
    QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
  } else if (path == ".") {
    path = Folder();
  }
  FifoWatchdog watchdog(path.toStdString());
  Answer(path);
  QElapsedTimer elapsed;
  elapsed.start();
  Controls(window).CardMenu->ImportCsv->trigger();
  QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
  QCOMPARE(errors_.size(), 1);
  QCOMPARE(errors_[0], QString::fromUtf8("«%1» non è un file normale ma %2: si importano solo "
                                         "file normali, nessuna scheda è stata aggiunta.")
                           .arg(path, kind));
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 73);
  QCOMPARE(window.Table1.PendingChanges(), 0);
}

// A CSV larger than the memory there is: a message that says so, not a raw
// "std::bad_alloc", and nothing added.
void CsvCommandsTest::runningOutOfMemoryIsAMessage() {
  if (UnderAddressSanitizer()) QSKIP("the memory limit needs a build without the sanitizers");
  TMain& window = Open();
  const QString path = folder_->filePath("enorme.csv");
  WriteFile(path, "VINO\r\n");
  std::filesystem::resize_file(path.toStdString(), size_t{8} << 30);  // sparse
  Answer(path);
  // The memory the process has, and a little more.
  size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit saved{};
  QCOMPARE(::getrlimit(RLIMIT_AS, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + (size_t{512} << 20);
  QCOMPARE(::setrlimit(RLIMIT_AS, &limit), 0);
  Controls(window).CardMenu->ImportCsv->trigger();
  QCOMPARE(::setrlimit(RLIMIT_AS, &saved), 0);
  QCOMPARE(errors_.size(), 1);
  QCOMPARE(errors_[0], QString::fromUtf8("Memoria insufficiente per leggere il file «%1»: "
                                         "nessuna scheda è stata aggiunta.")
                           .arg(path));
  QCOMPARE(Controls(window).DBGrid1->model()->rowCount(), 73);
  QCOMPARE(window.Table1.PendingChanges(), 0);
}

QTEST_MAIN(CsvCommandsTest)
#include "csv_commands_test.moc"
