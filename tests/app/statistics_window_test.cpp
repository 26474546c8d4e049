// The statistics' window over the sample catalogue, as a user opens it: the
// shortcut shows every card counted by region and by grape; the find box's
// filter narrows the counts and the window says so; a card changed is counted
// again at once; Esc closes it. Pictures of both charts go to pictures/.
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include "chart_view.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QPrinter>
#include <QProcess>
#include <QSvgRenderer>
#include <QtTest>

#include "cellar.h"
#include "cellar_window.h"
#include "dark_palette.h"
#include "file_choice.h"
#include "find_edit.h"
#include "main_window_access.h"
#include "printer_choice.h"
#include "main_window.h"
#include "main_window_controls.h"
#include "province_regions.h"
#include "startup.h"
#include "statistics_window.h"
#include "text_convert.h"
#include "user_input.h"
#include "window_test_session.h"

using namespace talvesco;

namespace {

// The shown cards of each region that has any, by name; "Altro" last.
std::map<QString, int> RegionCounts(const TShownCards& counts) {
  std::map<QString, int> named;
  for (size_t r = 0; r < ItalianRegions().size(); ++r)
    if (counts.Regions.Regions()[r] > 0)
      named[QString::fromUtf8(ItalianRegions()[r].data())] = counts.Regions.Regions()[r];
  if (counts.Regions.Other() > 0) named["Altro"] = counts.Regions.Other();
  return named;
}

QStringList GrapeCounts(const TShownCards& counts) {
  QStringList grapes;
  for (const TGrapeCount& grape : counts.Grapes.Top(TStatisticsWindow::kTopGrapes))
    grapes << QString::fromStdString(grape.Grape) + " " + QString::number(grape.Cards);
  return grapes;
}

}  // namespace

class StatisticsWindowTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareApplication(*qApp); }
  void init() {
    StartSession();
    CopySample();
  }
  void cleanup() {
    window_.reset();
    EndSession();
  }
  void countsWhatTheGridShows();
  void countsTheCellarOfTheShownCards();
  void aChosenBarNarrowsTheGrid();
  void savesAndPrintsAChart();
  void drawsInTheDarkOnADarkPalette();

 private:
  TStatisticsWindow* OpenStatistics() {
    QTest::keyClick(window_.get(), Qt::Key_G, Qt::ControlModifier);
    auto* statistics = window_->findChild<TStatisticsWindow*>();
    if (statistics == nullptr || !QTest::qWaitForWindowExposed(statistics)) return nullptr;
    return statistics;
  }

  void CopySampleCellar() {
    for (const char* file : {"cantina.d", "assaggi.d"})
      QVERIFY(QFile::copy(QString(SAMPLE_CATALOGUE_DIR "/%1").arg(file), folder_->filePath(file)));
  }

  std::unique_ptr<TMain> window_;
};

namespace {

// Clicks the middle of the bar that the set's index `index` draws, as a user
// would.
void ClickBar(TChartView& view, int index) {
  QChart* chart = view.chart();
  auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().first());
  const qreal value = series->barSets().first()->at(index);
  const bool across = series->type() == QAbstractSeries::SeriesTypeHorizontalBar;
  const QPointF middle = chart->mapToPosition(
      across ? QPointF(value / 2, index) : QPointF(index, value / 2), series);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                    view.mapFromScene(chart->mapToScene(middle)));
}

// The height on the page of the first word `word` of a PDF file.
double WordHeight(const QString& pdf, const QString& word) {
  QProcess boxes;
  boxes.start("pdftotext", {"-bbox", pdf, "-"});
  boxes.waitForFinished(60000);
  const QRegularExpression box(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">)re" +
                               QRegularExpression::escape(word) + "<");
  const QRegularExpressionMatch found = box.match(QString::fromUtf8(boxes.readAllStandardOutput()));
  return found.hasMatch() ? found.captured(2).toDouble() - found.captured(1).toDouble() : 0;
}

void PressEnterOn(QListWidget& list, int row) {
  list.setFocus();
  list.setCurrentRow(row);
  QTest::keyClick(&list, Qt::Key_Return);
}

}  // namespace

void StatisticsWindowTest::countsWhatTheGridShows() {
  window_ = OpenWindow(talvesco::testing::kSamplePassword);
  TStatisticsWindow* statistics = OpenStatistics();
  QVERIFY2(statistics != nullptr && statistics->isVisible(), qPrintable(errors_.join('\n')));
  QCOMPARE(statistics->windowTitle(), QString("Statistiche"));
  QCOMPARE(statistics->ShownLabel->text(), QString("73 di 73 schede"));
  const std::map<QString, int> regions = RegionCounts(statistics->Counts());
  QCOMPARE(regions.size(), size_t{20});  // every region, nothing unknown
  QCOMPARE(regions.at("Piemonte"), 9);
  QCOMPARE(regions.at("Toscana"), 8);
  QCOMPARE(regions.at("Valle d'Aosta"), 2);
  const QStringList grapes = GrapeCounts(statistics->Counts());
  QCOMPARE(grapes.size(), 16);
  QCOMPARE(grapes.mid(0, 3), (QStringList{"Sangiovese 7", "Nebbiolo 5", "Montepulciano 4"}));
  QCOMPARE(grapes.last(), QString("Altri 39"));
  statistics->Tabs->setCurrentIndex(0);
  QVERIFY(statistics->grab().save(QStringLiteral(PICTURES_DIR "/statistics_regions.png")));
  statistics->Tabs->setCurrentIndex(1);
  QVERIFY(statistics->grab().save(QStringLiteral(PICTURES_DIR "/statistics_grapes.png")));
  // A folder without a cellar: its charts say so, and looking makes none.
  QVERIFY(!statistics->Counts().CellarCounted);
  QVERIFY(statistics->CellarNotes[TStatisticsWindow::scVintages]->text().contains(
      "non ha ancora una cantina"));
  QVERIFY(!statistics->Charts[TStatisticsWindow::scVintages]->isVisibleTo(statistics));
  QVERIFY(!QFile::exists(folder_->filePath("cantina.d")));
  QVERIFY(!QFile::exists(folder_->filePath("assaggi.d")));

  // The find box narrows the grid, and the charts with it.
  auto* find = Controls(*window_).FindEdit1;
  find->setFocus();
  talvesco::testing::TypeText(find, "rosso");
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("10 di 73 schede"));
  QCOMPARE(RegionCounts(statistics->Counts()),
           (std::map<QString, int>{{"Friuli-Venezia Giulia", 1}, {"Toscana", 2}, {"Marche", 2},
                                   {"Campania", 2}, {"Puglia", 1}, {"Calabria", 1},
                                   {"Sicilia", 1}}));
  QCOMPARE(GrapeCounts(statistics->Counts()).first(), QString("Montepulciano 2"));
  QCOMPARE(GrapeCounts(statistics->Counts()).size(), 9);

  // A card given a province that is none counts under "Altro", listed.
  window_->Table1.Edit();
  window_->Table1.FieldByName("PROVINCIA").setAsString("Langhe");
  window_->Table1.Post();
  QTRY_COMPARE(statistics->Counts().Regions.Other(), 1);
  QCOMPARE(statistics->Counts().Shown, 10);
  QVERIFY(statistics->OtherLabel->text().contains(QString::fromUtf8("«Langhe»")));

  find->clear();
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("73 di 73 schede"));

  statistics->activateWindow();
  QTest::keyClick(statistics, Qt::Key_Escape);
  QVERIFY(!statistics->isVisible());
  QVERIFY(errors_.isEmpty());
}

void StatisticsWindowTest::countsTheCellarOfTheShownCards() {
  CopySampleCellar();
  window_ = OpenWindow(talvesco::testing::kSamplePassword);
  TStatisticsWindow* statistics = OpenStatistics();
  QVERIFY2(statistics != nullptr, qPrintable(errors_.join('\n')));
  const TShownCards& counts = statistics->Counts();
  QVERIFY(counts.CellarCounted);
  // Every lot of the sample has its card: the whole cellar, counted alike in
  // every chart.
  QVERIFY(counts.Cellar.Lots() >= 40);
  int64_t byVintage = 0, byState = 0;
  for (const auto& [vintage, bottles] : counts.Cellar.BottlesByVintage()) byVintage += bottles;
  for (int64_t bottles : counts.Cellar.BottlesByState()) byState += bottles;
  QCOMPARE(byVintage, counts.Cellar.Bottles());
  QCOMPARE(byState, counts.Cellar.Bottles());
  QVERIFY(counts.Cellar.Tastings() >= 12);
  QVERIFY(statistics->CellarNotes[TStatisticsWindow::scVintages]->text().contains(
      "dei vini delle 73 schede mostrate"));
  const char* const pictures[] = {"vintages", "drinking", "value", "tastings"};
  for (int chart = TStatisticsWindow::scVintages; chart < TStatisticsWindow::kCharts; ++chart) {
    statistics->Tabs->setCurrentIndex(chart);
    QCoreApplication::processEvents();  // laid out as the screen would be
    QVERIFY(statistics->grab().save(
        QString(PICTURES_DIR "/statistics_%1.png").arg(pictures[chart - TStatisticsWindow::scVintages])));
  }

  // Barolo's card alone: its three lots and two tastings (the sample's
  // make_sample_cellar.cpp), dated from this year.
  talvesco::testing::TypeText(Controls(*window_).FindEdit1, "Barolo");
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("1 di 73 schede"));
  QCOMPARE(counts.Cellar.Lots(), 3);
  QCOMPARE(counts.Cellar.BottlesByVintage(),
           (std::map<int, int64_t>{{2010, 1}, {2016, 6}, {2019, 6}}));
  QCOMPARE(counts.Cellar.BottlesByState()[dwWait], 6);
  QCOMPARE(counts.Cellar.BottlesByState()[dwReady], 7);
  QCOMPARE(counts.Cellar.ValueByRegion()[0], 6 * 48.0 + 6 * 52.0 + 140.0);  // Piemonte
  const int year = QDate::currentDate().year();
  std::map<int, std::optional<double>> votes;
  for (const auto& [tasted, tastings] : counts.Cellar.TastingsByYear())
    votes[tasted] = tastings.MeanVote();
  QCOMPARE(votes, (std::map<int, std::optional<double>>{{year - 2, 96.0}, {year - 1, 94.0}}));
  QCOMPARE(statistics->Lists[TStatisticsWindow::scTastings]->item(0)->text(),
           QString("%1: 1, voto medio 96,0").arg(year - 2));

  // A bottle opened in the cellar's window is one bottle fewer and one
  // tasting more, at once.
  QApplication::setActiveWindow(window_.get());
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  TCellarWindow* cellar = CellarWindow(*window_);
  QVERIFY(cellar != nullptr);
  QCOMPARE(Cellar(*window_).Table2.FieldByName("ANNATA").AsInteger(), 2010);
  QTest::mouseClick(cellar->OpenBottleButton, Qt::LeftButton);
  QTRY_COMPARE(counts.Cellar.Bottles(), int64_t{12});
  QCOMPARE(counts.Cellar.Lots(), 3);  // the empty lot stays
  QCOMPARE(counts.Cellar.Tastings(), 3);
  QCOMPARE(counts.Cellar.TastingsByYear().at(year).Tastings, 1);
  QVERIFY(errors_.isEmpty());
}

void StatisticsWindowTest::aChosenBarNarrowsTheGrid() {
  CopySampleCellar();
  window_ = OpenWindow(talvesco::testing::kSamplePassword);
  TStatisticsWindow* statistics = OpenStatistics();
  QVERIFY2(statistics != nullptr, qPrintable(errors_.join('\n')));
  QVERIFY(!statistics->ShowAllButton->isEnabled());
  ruduv::TRuduvTable& cards = window_->Table1;

  // A click on Piemonte's bar, the first from the top.
  statistics->Tabs->setCurrentIndex(TStatisticsWindow::scRegions);
  ClickBar(*statistics->Charts[TStatisticsWindow::scRegions], 19);
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("9 di 73 schede"));
  QCOMPARE(cards.RecordCount(), 9);
  QCOMPARE(RegionCounts(statistics->Counts()), (std::map<QString, int>{{"Piemonte", 9}}));
  QVERIFY(statistics->NarrowLabel->text().contains("regione Piemonte"));
  QVERIFY(statistics->ShowAllButton->isEnabled());

  // Then, from the keyboard, Nebbiolo among Piemonte's grapes: within them.
  statistics->Tabs->setCurrentIndex(TStatisticsWindow::scGrapes);
  const TGrapeCount nebbiolo = statistics->Counts().Grapes.Top(15).front();
  QCOMPARE(nebbiolo.Grape, std::string("Nebbiolo"));
  PressEnterOn(*statistics->Lists[TStatisticsWindow::scGrapes], 0);
  QTRY_COMPARE(statistics->Counts().Shown, nebbiolo.Cards);
  QCOMPARE(GrapeCounts(statistics->Counts()), QStringList{QString("Nebbiolo %1").arg(nebbiolo.Cards)});
  QVERIFY(statistics->NarrowLabel->text().contains("regione Piemonte; vitigno Nebbiolo"));

  // The find box searches within them; emptying it shows every card.
  auto* find = Controls(*window_).FindEdit1;
  find->setFocus();
  talvesco::testing::TypeText(find, "Barolo");
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("1 di 73 schede"));
  find->clear();
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("73 di 73 schede"));
  QCOMPARE(cards.RecordCount(), 73);
  QVERIFY(statistics->NarrowLabel->text().isEmpty());
  QVERIFY(!statistics->ShowAllButton->isEnabled());

  // The cards with lots of 2016 (Barolo and Taurasi in the sample); then
  // "Mostra tutte".
  statistics->Tabs->setCurrentIndex(TStatisticsWindow::scVintages);
  QListWidget& vintages = *statistics->Lists[TStatisticsWindow::scVintages];
  const QList<QListWidgetItem*> found = vintages.findItems("2016:", Qt::MatchStartsWith);
  QCOMPARE(found.size(), 1);
  PressEnterOn(vintages, vintages.row(found.first()));
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("2 di 73 schede"));
  QCOMPARE(statistics->Counts().Cellar.BottlesByVintage().at(2016), int64_t{9});
  QVERIFY(statistics->NarrowLabel->text().contains("annata 2016"));
  QTest::mouseClick(statistics->ShowAllButton, Qt::LeftButton);
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("73 di 73 schede"));

  // Chosen while the find box filters: within what it found.
  find->setFocus();
  talvesco::testing::TypeText(find, "rosso");
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("10 di 73 schede"));
  statistics->Tabs->setCurrentIndex(TStatisticsWindow::scRegions);
  PressEnterOn(*statistics->Lists[TStatisticsWindow::scRegions], 8);  // Toscana
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("2 di 73 schede"));
  find->clear();
  QTRY_COMPARE(statistics->ShownLabel->text(), QString("73 di 73 schede"));
  QVERIFY(errors_.isEmpty());
}

void StatisticsWindowTest::savesAndPrintsAChart() {
  window_ = OpenWindow(talvesco::testing::kSamplePassword);
  TStatisticsWindow* statistics = OpenStatistics();
  QVERIFY2(statistics != nullptr, qPrintable(errors_.join('\n')));
  statistics->Tabs->setCurrentIndex(TStatisticsWindow::scRegions);
  QString suggested, answer;
  SetFileChooser([&](QWidget*, TFileAccess access, const QString&, const QString& offered,
                     const QString& filter) {
    if (access != TFileAccess::Write || !filter.contains("*.svg")) return QString();
    suggested = offered;
    return answer;
  });
  answer = folder_->filePath("regioni.png");
  QTest::mouseClick(statistics->SavePictureButton, Qt::LeftButton);
  QVERIFY(suggested.endsWith("statistiche-regioni.png"));
  const QImage picture(answer);
  QVERIFY(!picture.isNull());
  QCOMPARE(picture.size(), statistics->Charts[TStatisticsWindow::scRegions]->viewport()->size() * 2);

  answer = folder_->filePath("regioni.svg");
  QTest::mouseClick(statistics->SavePictureButton, Qt::LeftButton);
  QSvgRenderer drawing(answer);
  QVERIFY(drawing.isValid());
  QFile svg(answer);
  QVERIFY(svg.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(svg.readAll());
  for (const char* shown : {"Schede per regione", "Piemonte", ">9<", "Sardegna"})
    QVERIFY2(text.contains(shown), shown);

  // A file that cannot be written: said, nothing left.
  answer = folder_->filePath("nessuna/cartella.png");
  QTest::mouseClick(statistics->SavePictureButton, Qt::LeftButton);
  QCOMPARE(dialogs_->errors.size(), size_t{1});
  QVERIFY(QString::fromStdString(dialogs_->errors.front()).contains("Impossibile salvare l'immagine"));
  QVERIFY(!QFile::exists(answer));
  SetFileChooser({});

  // Printed, here to a PDF file: the chart's texts on one page.
  const QString pdf = folder_->filePath("regioni.pdf");
  SetPrinterChooser([&](QWidget*, QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  QTest::mouseClick(statistics->PrintButton, Qt::LeftButton);
  SetPrinterChooser({});
  QProcess pdfText;
  pdfText.start("pdftotext", {pdf, "-"});
  QVERIFY(pdfText.waitForFinished(60000));
  const QString printed = QString::fromUtf8(pdfText.readAllStandardOutput());
  for (const char* shown : {"Schede per regione", "Piemonte", "Sardegna"})
    QVERIFY2(printed.contains(shown), shown);
  // The values by the bars as large as the names beside them.
  QCOMPARE(WordHeight(pdf, "9") / WordHeight(pdf, "Piemonte") > 0.7, true);
  QCOMPARE(WordHeight(pdf, "9") / WordHeight(pdf, "Piemonte") < 1.4, true);
  QVERIFY(errors_.isEmpty());
}

void StatisticsWindowTest::drawsInTheDarkOnADarkPalette() {
  const QPalette light = QApplication::palette();
  QApplication::setPalette(talvesco::testing::DarkPalette());
  CopySampleCellar();
  window_ = OpenWindow(talvesco::testing::kSamplePassword);
  TStatisticsWindow* statistics = OpenStatistics();
  QVERIFY2(statistics != nullptr, qPrintable(errors_.join('\n')));
  for (int chart = 0; chart < TStatisticsWindow::kCharts; ++chart)
    QCOMPARE(statistics->Charts[chart]->chart()->theme(), QChart::ChartThemeDark);
  // For a person to look at: the names and the values stand out.
  for (const auto& [chart, name] : {std::pair{TStatisticsWindow::scRegions, "regions"},
                                    std::pair{TStatisticsWindow::scTastings, "tastings"}}) {
    statistics->Tabs->setCurrentIndex(chart);
    QCoreApplication::processEvents();  // laid out as the screen would be
    QVERIFY(statistics->grab().save(QString(PICTURES_DIR "/statistics_%1_dark.png").arg(name)));
  }
  window_.reset();
  QApplication::setPalette(light);
  QVERIFY(errors_.isEmpty());
}

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
