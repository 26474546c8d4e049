// Printing from the catalogue window: the list the grid shows exported as PDF
// and printed (a printer answered by the test with a PDF file), and the
// current card printed. The PDF files are read back with poppler's tools, and
// their pages are kept as pictures in pictures/ for a person to look at.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "card_menu.h"
#include "data/field.h"
#include "dataset/session.h"
#include "error_handler.h"
#include "file_choice.h"
#include "find_edit.h"
#include "grid_model.h"
#include "main_window.h"
#include "printer_choice.h"
#include "sort_db_grid.h"
#include "startup.h"
#include "support/test_support.h"
#include "text_convert.h"
#include "title_button_header.h"
#include "user_input.h"
#include "window_test_session.h"

using namespace talvesco;

namespace {

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    qWarning() << program << arguments << process.readAllStandardError();
  return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf) {
  const auto match = QRegularExpression(R"(Pages:\s+(\d+))").match(Run("pdfinfo", {pdf}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PageSize(const QString& pdf) {
  const auto match = QRegularExpression(R"(Page size:\s+([^\n]+))").match(Run("pdfinfo", {pdf}));
  return match.captured(1).trimmed();
}

// The text of the pages, one string per page.
QStringList PageTexts(const QString& pdf) {
  QStringList pages = Run("pdftotext", {"-layout", pdf, "-"}).split(QChar('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
  return pages;
}

QString WithoutSpaces(QString text) {
  return text.remove(QRegularExpression(R"(\s)"));
}

// Turns the pages into pictures named `name`-N.png; the share of each page's
// pixels that are not white.
std::vector<double> Pictures(const QString& pdf, const QString& name) {
  const QString prefix = QStringLiteral(PICTURES_DIR "/") + name;
  for (const QFileInfo& old : QDir(PICTURES_DIR).entryInfoList({name + "-*.png"}))
    QFile::remove(old.filePath());
  Run("pdftoppm", {"-png", "-r", "80", pdf, prefix});
  std::vector<double> inked;
  for (const QFileInfo& file :
       QDir(PICTURES_DIR).entryInfoList({name + "-*.png"}, QDir::Files, QDir::Name)) {
    const QImage page(file.filePath());
    qint64 dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 200) ++dark;
    inked.push_back(double(dark) / (page.width() * page.height()));
  }
  return inked;
}

}  // namespace

class PrintTest : public QObject, public talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void exportsTheShownCardsAsPdf();
  void printsTheListThroughThePrintDialog();
  void printsTheCurrentCard();
  void nothingToPrint();
  void aFailedExportSaysWhy();

 private:
  void FilterAndSort();
  // "Pagina N di M" and the rest of each page's heading.
  void CheckHeadings(const QStringList& pages);
  // The pages as pictures, none blank.
  void CheckPictures(const QString& pdf, const QString& name, int pages);
  TMain& OpenSample();
  // The VINO of each row of the grid, in its order.
  QStringList GridWines() const;

  std::unique_ptr<TMain> window_;
  QStringList suggested_;  // what the file chooser was offered
  QString answer_;         // what it answers
};

void PrintTest::initTestCase() {
  PrepareApplication(*qApp);
}

void PrintTest::init() {
  StartSession();
  suggested_.clear();
  SetFileChooser([this](QWidget*, TFileAccess access, const QString&, const QString& suggested,
                        const QString&) {
    if (access == TFileAccess::Write) suggested_ << suggested;
    return answer_;
  });
  answer_ = folder_->filePath("elenco.pdf");
}

void PrintTest::cleanup() {
  window_.reset();
  SetFileChooser({});
  SetPrinterChooser({});
  EndSession();
}

TMain& PrintTest::OpenSample() {
  if (!QFileInfo::exists(CatalogueFile())) CopySample();
  window_ = OpenWindow(talvesco::testing::kSamplePassword);
  return *window_;
}

QStringList PrintTest::GridWines() const {
  QStringList wines;
  const QAbstractItemModel& model = *Controls(*window_).DBGrid1->model();
  for (int row = 0; row < model.rowCount(); ++row) wines << model.index(row, 0).data().toString();
  return wines;
}

void PrintTest::FilterAndSort() {
  TMain& window = *window_;
  const int all = Controls(window).DBGrid1->model()->rowCount();
  Controls(window).ComboBox1->setCurrentIndex(3);  // "Esame visivo"
  Controls(window).FindEdit1->setFocus();
  talvesco::testing::TypeText(Controls(window).FindEdit1, "rosso");
  QTRY_VERIFY(Controls(window).DBGrid1->model()->rowCount() < all);
  talvesco::testing::ClickTitle(window, 3);  // PROVINCIA
  QCOMPARE(window.Table1.IndexFieldNames(), std::string("PROVINCIA"));
}

void PrintTest::CheckHeadings(const QStringList& pages) {
  const QString date = QDate::currentDate().toString("dd/MM/yyyy");
  for (int page = 0; page < pages.size(); ++page) {
    const QString heading = pages[page].section('\n', 0, 0);
    QVERIFY2(heading.contains(QDir::toNativeSeparators(folder_->filePath("vini.d"))),
             qPrintable(heading));
    QVERIFY2(heading.contains(date), qPrintable(heading));
    QVERIFY2(heading.endsWith(QString("Pagina %1 di %2").arg(page + 1).arg(pages.size())),
             qPrintable(heading));
  }
}

void PrintTest::CheckPictures(const QString& pdf, const QString& name, int pages) {
  const std::vector<double> inked = Pictures(pdf, name);
  QCOMPARE(int(inked.size()), pages);
  for (const double share : inked) QVERIFY2(share > 0.005, qPrintable(QString::number(share)));
}

void PrintTest::exportsTheShownCardsAsPdf() {
  TMain& window = OpenSample();
  FilterAndSort();
  const QStringList wines = GridWines();
  const int recNo = window.Table1.RecNo();

  Controls(window).CardMenu->ExportPdf->trigger();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(suggested_, QStringList{folder_->filePath("vini.pdf")});
  QCOMPARE(window.Table1.RecNo(), recNo);
  QVERIFY(QFileInfo::exists(answer_));
  QCOMPARE(PageSize(answer_), QString("842 x 595 pts (A4)"));  // landscape
  const QStringList pages = PageTexts(answer_);
  QCOMPARE(PageCount(answer_), pages.size());
  // 44 cards of up to six lines: several pages, several cards on each.
  QVERIFY2(pages.size() > 2 && pages.size() < wines.size() / 3,
           qPrintable(QString::number(pages.size())));
  CheckHeadings(pages);

  // Each page starts with the grid's titles; the cards follow in the grid's
  // order, each row starting with the first line of its wine's name (at the
  // line's start, as are the further lines of long names).
  QStringList starts;
  for (const QString& page : pages) {
    QVERIFY2(page.section('\n', 1, 3)
                 .contains(QRegularExpression(R"(^\s*Vino\s+Vitigno\s+\*\s+Provincia)",
                                              QRegularExpression::MultilineOption)),
             qPrintable(page.section('\n', 0, 3)));
    for (const QString& line : page.split('\n').mid(4))
      if (!line.isEmpty() && !line.front().isSpace()) starts << line.section("  ", 0, 0);
  }
  int found = 0;
  for (const QString& start : starts)
    if (found < wines.size() && start.section(' ', 0, 0) == wines[found].section(' ', 0, 0))
      ++found;
  QCOMPARE(found, wines.size());
  const QString text = pages.join('\n');
  QVERIFY(!text.contains("paglierino"));  // the white wines are filtered out
  QVERIFY(text.contains(QString::fromUtf8("Forlì")));
  QVERIFY(text.contains(QString::fromUtf8("Dal 1° marzo")));
  CheckPictures(answer_, "print_list", pages.size());
}

void PrintTest::printsTheListThroughThePrintDialog() {
  TMain& window = OpenSample();
  FilterAndSort();
  // An edit in progress is printed as the grid shows it, and stays an edit.
  window.Table1.Edit();
  window.Table1.FieldByName("TEMPERATUR")
      .setAsString(ToCp1252(QString::fromUtf8("19 °C “fresco”")));
  const int recNo = window.Table1.RecNo();
  int asked = 0;
  QString orientation;
  SetPrinterChooser([&](QWidget*, QPrinter& printer) {
    ++asked;
    orientation =
        printer.pageLayout().orientation() == QPageLayout::Landscape ? "landscape" : "portrait";
    if (asked == 1) return false;  // cancelled
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(answer_);
    return true;
  });
  QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(asked, 1);
  QVERIFY(!QFileInfo::exists(answer_));
  QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(orientation, QString("landscape"));
  QCOMPARE(window.Table1.State(), ruduv::dsEdit);
  QCOMPARE(window.Table1.RecNo(), recNo);
  QCOMPARE(window.Table1.FieldByName("TEMPERATUR").AsString(),
           ToCp1252(QString::fromUtf8("19 °C “fresco”")));
  const QStringList pages = PageTexts(answer_);
  CheckHeadings(pages);
  QVERIFY(pages.join('\n').contains(QString::fromUtf8("“fresco”")));

  // The same pages as the PDF export of the same list.
  window.Table1.Cancel();
  answer_ = folder_->filePath("esportato.pdf");
  Controls(window).CardMenu->ExportPdf->trigger();
  QCOMPARE(PageCount(answer_), pages.size());
}

void PrintTest::printsTheCurrentCard() {
  TMain& window = OpenSample();
  QVERIFY(window.Table1.Locate("VINO", ruduv::Variant(std::string("Barolo")), {}));
  // Notes long enough for three pages, with the characters that Windows-1252
  // has beyond Latin-1; left unposted.
  const std::string saved = window.Table1.FieldByName("NOZIONI").AsString();
  QString notes = ToQString(saved);
  for (int i = 1; i <= 120; ++i)
    notes +=
        QString::fromUtf8("\r\nRiga %1 delle note: “annata” da 25 € – servire a 18 °C.").arg(i);
  window.Table1.Edit();
  window.Table1.FieldByName("NOZIONI").setAsString(ToCp1252(notes));
  const int recNo = window.Table1.RecNo();
  SetPrinterChooser([&](QWidget*, QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(answer_);
    return true;
  });

  Controls(window).CardMenu->PrintCard->trigger();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(window.Table1.State(), ruduv::dsEdit);
  QCOMPARE(window.Table1.RecNo(), recNo);
  QCOMPARE(PageSize(answer_), QString("595 x 842 pts (A4)"));  // portrait
  const QStringList pages = PageTexts(answer_);
  QCOMPARE(PageCount(answer_), pages.size());
  QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
  CheckHeadings(pages);
  const QString first = pages[0];
  for (const char* line :
       {"Vino Barolo", "Vitigno Nebbiolo 100%", "Provincia Cuneo", "Temperatura di servizio 18 °C",
        "Invecchiamento Minimo 38 mesi", "* ***"})
    QVERIFY2(first.simplified().contains(QString::fromUtf8(line)), line);
  // Every line of the notes is there, whole and in order, across the pages.
  QString body;
  for (const QString& page : pages) body += page.section('\n', 1);
  QVERIFY(WithoutSpaces(body).contains(WithoutSpaces(notes)));
  QVERIFY(body.contains(QString::fromUtf8("«il re dei vini e il vino dei re»")));
  CheckPictures(answer_, "print_card", pages.size());
}

void PrintTest::nothingToPrint() {
  TMain& window = OpenSample();
  Controls(window).FindEdit1->setFocus();
  talvesco::testing::TypeText(Controls(window).FindEdit1, "nessun vino");
  QTRY_COMPARE(Controls(window).DBGrid1->model()->rowCount(), 0);
  int asked = 0;
  SetPrinterChooser([&](QWidget*, QPrinter&) { return ++asked, false; });
  for (QAction* action : {Controls(window).CardMenu->Print, Controls(window).CardMenu->ExportPdf,
                          Controls(window).CardMenu->PrintCard})
    action->trigger();
  QCOMPARE(asked, 0);
  QVERIFY(suggested_.isEmpty());
  QCOMPARE(dialogs_->warnings, std::vector<std::string>(3, "Nessuna scheda da stampare."));
  QVERIFY(errors_.isEmpty());
}

void PrintTest::aFailedExportSaysWhy() {
  TMain& window = OpenSample();
  answer_ = folder_->filePath("manca/elenco.pdf");
  Controls(window).CardMenu->ExportPdf->trigger();
  // The reason as Qt words it for its files, in the program's language.
  QCOMPARE(errors_.size(), 1);
  const QString prefix = "Impossibile esportare il PDF " + answer_ + ": ";
  QVERIFY2(errors_[0].startsWith(prefix) && errors_[0].size() > prefix.size(),
           qPrintable(errors_[0]));
}

QTEST_MAIN(PrintTest)
#include "print_test.moc"
