// "Tutta la cantina" driven as a user drives it, over a copy of the sample
// catalogue with a small cellar: every lot with its wine, the totals of the
// lots shown, the lots to drink now in a fixed year, the find box, a lot
// whose wine has no card given one, the lots that one window changes seen
// in the other and saved once, and the lots shown printed with their totals
// and written as CSV.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "card_menu.h"
#include "cellar.h"
#include "cellar_tables.h"
#include "cellar_window.h"
#include "file_bytes.h"
#include "file_choice.h"
#include "find_edit.h"
#include "main_window.h"
#include "printer_choice.h"
#include "sort_db_grid.h"
#include "startup.h"
#include "text_convert.h"
#include "title_button_header.h"
#include "user_input.h"
#include "whole_cellar_window.h"
#include "window_test_session.h"

using namespace talvesco;
using talvesco::testing::TypeText;

namespace {

constexpr const char* kPassword = talvesco::testing::kSamplePassword;
constexpr const char* kNoCard = "Vino della cantina senza scheda";

struct TLot {
  std::string wine;
  int vintage;
  int bottles;
  double price;
  int drinkFrom;
  int drinkUntil;
};

// The search runs when its delay ends.
void WaitForSearch(TRuduvFindEdit* find) {
  QTimer* delay = find->findChild<QTimer*>("searchDelay");
  QTRY_VERIFY(!delay->isActive());
}

// The text of a PDF file's pages.
QString PdfText(const QString& pdf) {
  QProcess process;
  process.start("pdftotext", {"-layout", pdf, "-"});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A file's lines, without their line ends.
QStringList Lines(const QString& path) {
  QStringList lines = QString::fromUtf8(talvesco::testing::FileBytes(path)).split("\r\n");
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

}  // namespace

class WholeCellarTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void showsEveryLotWithItsTotals();
  void narrowsToTheLotsToDrinkNowAndToTheFoundText();
  void aLotWithoutACardIsGivenOne();
  void aLotChangedInOneWindowIsSeenInTheOtherAndSavedOnce();
  void isReachedByTheKeyboardAndClosedByEsc();
  void printsTheLotsShownWithTheirTotals();
  void writesTheLotsShownAsCsv();

 private:
  // The window on a copy of the sample with the cellar opened by Ctrl+K, three
  // lots typed into the whole cellar (the first two cards' and one whose wine
  // has no card), the whole cellar opened by its shortcut.
  TWholeCellarWindow* OpenWholeCellar();
  void AddLot(const TLot& lot);
  QString Wine(int card);
  QStringList ShownWines();
  void Save() { QTest::mouseClick(Controls(*window_).BitBtn1, Qt::LeftButton); }

  std::unique_ptr<TMain> window_;
};

void WholeCellarTest::initTestCase() {
  PrepareApplication(*qApp);
}

void WholeCellarTest::init() {
  StartSession();
}

void WholeCellarTest::cleanup() {
  SetFileChooser({});
  SetPrinterChooser({});
  window_.reset();
  EndSession();
}

QString WholeCellarTest::Wine(int card) {
  window_->Table1.setRecNo(card);
  return ToQString(window_->Table1.FieldByName("VINO").AsString());
}

void WholeCellarTest::AddLot(const TLot& lot) {
  ruduv::TRuduvTable& lots = Cellar(*window_).Table4;
  lots.Append();
  lots.FieldByName("VINO").setAsString(lot.wine);
  lots.FieldByName("ANNATA").setAsInteger(lot.vintage);
  lots.FieldByName("FORMATO").setAsInteger(750);
  lots.FieldByName("QUANTITA").setAsInteger(lot.bottles);
  lots.FieldByName("PREZZO").setAsFloat(lot.price);
  lots.FieldByName("BERE_DAL").setAsInteger(lot.drinkFrom);
  lots.FieldByName("BERE_ENTRO").setAsInteger(lot.drinkUntil);
  lots.Post();
}

TWholeCellarWindow* WholeCellarTest::OpenWholeCellar() {
  CopySample();
  window_ = OpenWindow(kPassword);
  Cellar(*window_).ThisYear = [] { return 2026; };
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  TWholeCellarWindow* whole = WholeCellarWindow(*window_);
  if (whole == nullptr || !whole->isVisible()) return nullptr;
  const std::string first = ToCp1252(Wine(1));
  const std::string second = ToCp1252(Wine(2));
  window_->Table1.First();
  AddLot({first, 2020, 6, 12.5, 2020, 2030});    // pronto
  AddLot({second, 2021, 3, 40, 2028, 2035});     // da aspettare
  AddLot({kNoCard, 2016, 2, 8.25, 2018, 2026});  // ultimo anno
  return whole;
}

QStringList WholeCellarTest::ShownWines() {
  QStringList wines;
  ruduv::TRuduvTable& lots = Cellar(*window_).Table4;
  for (int recNo = 1; recNo <= lots.RecordCount(); ++recNo) {
    ruduv::TDataSet::TRowView row(lots, recNo);
    wines << ToQString(lots.FieldByName("VINO").AsString());
  }
  return wines;
}

void WholeCellarTest::showsEveryLotWithItsTotals() {
  TWholeCellarWindow* opened = OpenWholeCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TWholeCellarWindow& whole = *opened;
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(whole.windowTitle(), QString("Tutta la cantina"));
  QCOMPARE(whole.DBGrid4->model()->rowCount(), 3);
  const TCellarTotals expected{3, 11, 6 * 12.5 + 3 * 40 + 2 * 8.25};
  QCOMPARE(whole.Totals(), expected);
  QCOMPARE(whole.TotalsLabel->text(),
           QString::fromUtf8("3 lotti, 11 bottiglie, valore d'acquisto 211,50 €"));
  // Whatever card the catalogue is on.
  window_->Table1.Last();
  QCOMPARE(whole.DBGrid4->model()->rowCount(), 3);

  // A click on the title of the bottles sorts by them.
  TTitleButtonHeader& header = whole.DBGrid4->TitleHeader();
  const int bottles = 4;  // VINO, Scheda, ANNATA, FORMATO, QUANTITA
  QCOMPARE(whole.DBGrid4->model()->headerData(bottles, Qt::Horizontal).toString(),
           QString("Bottiglie"));
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                    QPoint(header.sectionViewportPosition(bottles) + 5, header.height() / 2));
  QCOMPARE(ShownWines(), (QStringList{kNoCard, Wine(2), Wine(1)}));
}

void WholeCellarTest::narrowsToTheLotsToDrinkNowAndToTheFoundText() {
  TWholeCellarWindow* opened = OpenWholeCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TWholeCellarWindow& whole = *opened;
  // Pronto and ultimo anno in 2026; the lot to wait for goes.
  QTest::mouseClick(whole.DrinkNowCheck, Qt::LeftButton);
  QVERIFY(whole.DrinkNowCheck->isChecked());
  QCOMPARE(whole.DBGrid4->model()->rowCount(), 2);
  QCOMPARE(whole.Totals(), (TCellarTotals{2, 8, 6 * 12.5 + 2 * 8.25}));
  QVERIFY(!ShownWines().contains(Wine(2)));

  // The find box narrows what the check left.
  TypeText(whole.FindEdit4, "scheda");
  WaitForSearch(whole.FindEdit4);
  QCOMPARE(ShownWines(), QStringList{kNoCard});
  QCOMPARE(whole.TotalsLabel->text(),
           QString::fromUtf8("1 lotto, 2 bottiglie, valore d'acquisto 16,50 €"));
  // Without the check, the find box alone.
  QTest::keyClick(whole.DrinkNowCheck, Qt::Key_Space);
  QVERIFY(!whole.DrinkNowCheck->isChecked());
  QCOMPARE(ShownWines(), QStringList{kNoCard});
  whole.FindEdit4->clear();
  WaitForSearch(whole.FindEdit4);
  QCOMPARE(whole.DBGrid4->model()->rowCount(), 3);

  // In another year, another lot is ready.
  Cellar(*window_).ThisYear = [] { return 2029; };
  QTest::keyClick(whole.DrinkNowCheck, Qt::Key_Space);
  QCOMPARE(whole.DBGrid4->model()->rowCount(), 3);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
}

void WholeCellarTest::aLotWithoutACardIsGivenOne() {
  TWholeCellarWindow* opened = OpenWholeCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TWholeCellarWindow& whole = *opened;
  ruduv::TRuduvTable& lots = Cellar(*window_).Table4;
  // The lot of a wine with a card: nothing to give.
  QVERIFY(lots.Locate("VINO", ruduv::Variant(ToCp1252(Wine(1))), {}));
  QCOMPARE(whole.NoCardLabel->text(), QString());
  QVERIFY(!whole.CreateCardButton->isEnabled());
  // The grid says which lots have no card, in the column after the wine.
  const QAbstractItemModel& grid = *whole.DBGrid4->model();
  QCOMPARE(grid.headerData(1, Qt::Horizontal).toString(), QString("Scheda"));
  const auto cardColumn = [&grid] {
    QStringList shown;
    for (int row = 0; row < grid.rowCount(); ++row) {
      const QString wine = grid.index(row, 0).data().toString();
      shown << wine + " | " + grid.index(row, 1).data().toString();
    }
    return shown;
  };
  const QString noCardRow = QString(kNoCard) + " | senza scheda";
  QCOMPARE(cardColumn().filter(QRegularExpression("\\| .")), QStringList{noCardRow});
  QVERIFY(lots.Locate("VINO", ruduv::Variant(std::string(kNoCard)), {}));
  QCOMPARE(whole.NoCardLabel->text(), QString::fromUtf8("«%1»: senza scheda").arg(kNoCard));
  QVERIFY(whole.CreateCardButton->isEnabled());
  const int cards = window_->Table1.RecordCount();

  QTest::mouseClick(whole.CreateCardButton, Qt::LeftButton);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  // A new card of the catalogue, unsaved, current, and the lot is its.
  QCOMPARE(window_->Table1.RecordCount(), cards + 1);
  QCOMPARE(ToQString(window_->Table1.FieldByName("VINO").AsString()), QString(kNoCard));
  QCOMPARE(window_->Table1.UpdateStatus(), ruduv::usInserted);
  QCOMPARE(whole.NoCardLabel->text(), QString());
  QVERIFY(!whole.CreateCardButton->isEnabled());
  QCOMPARE(cardColumn().filter(QRegularExpression("\\| .")), QStringList());
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  QCOMPARE(Cellar(*window_).Table2.RecordCount(), 1);
  QCOMPARE(Cellar(*window_).Table2.FieldByName("QUANTITA").AsInteger(), 2);
}

void WholeCellarTest::aLotChangedInOneWindowIsSeenInTheOtherAndSavedOnce() {
  TWholeCellarWindow* opened = OpenWholeCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TWholeCellarWindow& whole = *opened;
  QVERIFY(Controls(*window_).BitBtn1->isEnabled());
  // The cellar window on the first card shows the lot typed in the whole
  // cellar.
  window_->Table1.First();
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  TCellarWindow& cellar = *CellarWindow(*window_);
  ruduv::TRuduvTable& cardLots = Cellar(*window_).Table2;
  QCOMPARE(cardLots.RecordCount(), 1);
  // A lot deleted in the whole cellar goes from the card's.
  ruduv::TRuduvTable& lots = Cellar(*window_).Table4;
  QVERIFY(lots.Locate("VINO", ruduv::Variant(ToCp1252(Wine(1))), {}));
  window_->Table1.First();
  lots.Delete();
  QTRY_COMPARE(cardLots.RecordCount(), 0);
  QCOMPARE(cellar.DBGrid2->model()->rowCount(), 0);
  // A lot added for the card shows in the whole cellar.
  cardLots.Append();
  cardLots.FieldByName("ANNATA").setAsInteger(2018);
  cardLots.FieldByName("QUANTITA").setAsInteger(12);
  cardLots.Post();
  QTRY_COMPARE(whole.DBGrid4->model()->rowCount(), 3);
  QCOMPARE(whole.Totals().bottles, 3 + 2 + 12);

  // One save writes both; opened again, the lots are those.
  Save();
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(!Cellar(*window_).HasUnsavedChanges());
  QVERIFY(!Controls(*window_).BitBtn1->isEnabled());
  QVERIFY(window_->close());
  window_ = OpenWindow(kPassword);
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(WholeCellarWindow(*window_)->Totals(), (TCellarTotals{3, 17, 3 * 40 + 2 * 8.25}));
}

void WholeCellarTest::isReachedByTheKeyboardAndClosedByEsc() {
  CopySample();
  window_ = OpenWindow(kPassword);
  const TCardMenu& menu = *Controls(*window_).CardMenu;
  QVERIFY(menu.Menu->actions().contains(menu.WholeCellar));
  QCOMPARE(menu.WholeCellar->shortcut(), QKeySequence("Ctrl+Shift+K"));
  // From the cellar window too.
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  TCellarWindow& cellar = *CellarWindow(*window_);
  QCOMPARE(cellar.WholeCellarButton->text(), QString("Tutta la &cantina..."));
  QTest::mouseClick(cellar.WholeCellarButton, Qt::LeftButton);
  TWholeCellarWindow* opened = WholeCellarWindow(*window_);
  QVERIFY(opened != nullptr && opened->isVisible());
  TWholeCellarWindow& whole = *opened;
  // The grid first, then the buttons, the find bar, and round again; each
  // of the find bar's controls has its letter.
  QCOMPARE(whole.focusWidget(), whole.DBGrid4);
  QList<QWidget*> chain;
  for (QWidget* next = whole.DBGrid4->nextInFocusChain(); next != whole.DBGrid4;
       next = next->nextInFocusChain())
    if (next->focusPolicy() & Qt::TabFocus) chain << next;
  QCOMPARE(chain, (QList<QWidget*>{whole.CreateCardButton, whole.PrintButton, whole.ExportCsvButton,
                                   whole.CloseButton, whole.ComboBox4, whole.FindEdit4,
                                   whole.DrinkNowCheck}));
  QCOMPARE(whole.FindFieldLabel->buddy(), whole.ComboBox4);
  QCOMPARE(whole.FindTextLabel->buddy(), static_cast<QWidget*>(whole.FindEdit4));
  QCOMPARE(whole.DrinkNowCheck->text(), QString("Solo da &bere ora"));
  QTest::keyClick(whole.DBGrid4, Qt::Key_Escape);
  QVERIFY(!whole.isVisible());
  QVERIFY(window_->isVisible());
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
}

void WholeCellarTest::printsTheLotsShownWithTheirTotals() {
  TWholeCellarWindow* opened = OpenWholeCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TWholeCellarWindow& whole = *opened;
  QTest::mouseClick(whole.DrinkNowCheck, Qt::LeftButton);
  const QString pdf = folder_->filePath("cantina.pdf");
  SetPrinterChooser([&pdf](QWidget*, QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  QCOMPARE(whole.PrintButton->text(), QString("S&tampa cantina..."));
  QTest::mouseClick(whole.PrintButton, Qt::LeftButton);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  // The lots shown, under the lots' file, and their totals last.
  const QString text = PdfText(pdf).simplified();
  QVERIFY2(text.contains("cantina.d"), qPrintable(text));
  QVERIFY(text.contains(Wine(1)));
  // The computed columns print as the grid shows them: the lot without a
  // card says so, and each lot's drinking window.
  QVERIFY2(text.contains("senza scheda 2016"), qPrintable(text));
  QVERIFY(text.contains(QString::fromUtf8("● pronto")));
  QVERIFY(text.contains(QString::fromUtf8("◐ ultimo anno")));
  QVERIFY(!text.contains(Wine(2)));
  QVERIFY2(text.endsWith(QString::fromUtf8("2 lotti, 8 bottiglie, valore d'acquisto 91,50 €")),
           qPrintable(text));
}

void WholeCellarTest::writesTheLotsShownAsCsv() {
  TWholeCellarWindow* opened = OpenWholeCellar();
  QVERIFY2(opened != nullptr, qPrintable(errors_.join('\n')));
  TWholeCellarWindow& whole = *opened;
  QString path = folder_->filePath("lotti.csv");
  QStringList suggested;
  SetFileChooser(
      [&](QWidget*, TFileAccess, const QString&, const QString& offered, const QString&) {
        suggested << offered;
        return path;
      });
  // The lots the whole cellar shows, in its order.
  TypeText(whole.FindEdit4, "scheda");
  WaitForSearch(whole.FindEdit4);
  QTest::mouseClick(whole.ExportCsvButton, Qt::LeftButton);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(suggested, QStringList{folder_->filePath("cantina.csv")});
  const QString header =
      "VINO,ANNATA,FORMATO,QUANTITA,POSIZIONE,PREZZO,ACQUISTO,FORNITORE,BERE_DAL,BERE_ENTRO,"
      "ETICHETTA,NOTE";
  QCOMPARE(Lines(path),
           (QStringList{header, QString(kNoCard) + ",2016,750,2,,8.25,,,2018,2026,,"}));

  // The cellar window's: the card's lots.
  window_->Table1.setRecNo(2);
  Controls(*window_).CardMenu->Cellar->trigger();
  QVERIFY(CellarWindow(*window_) != nullptr);
  TCellarWindow& cellar = *CellarWindow(*window_);
  path = folder_->filePath("lotti della scheda.csv");
  QTest::mouseClick(cellar.ExportCsvButton, Qt::LeftButton);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(Lines(path), (QStringList{header, Wine(2) + ",2021,750,3,,40,,,2028,2035,,"}));

  // Never over the lots' own file.
  const QByteArray lots = talvesco::testing::FileBytes(folder_->filePath(kCellarTableFile));
  path = folder_->filePath(kCellarTableFile);
  QTest::mouseClick(whole.ExportCsvButton, Qt::LeftButton);
  QCOMPARE(errors_.size(), 1);
  QCOMPARE(talvesco::testing::FileBytes(path), lots);
}

QTEST_MAIN(WholeCellarTest)
#include "whole_cellar_test.moc"
