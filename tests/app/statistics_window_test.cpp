// The statistics' window over the sample catalogue, as a user opens it: the
// shortcut shows every card counted by region and by grape; the find box's
// filter narrows the counts and the window says so; a card changed is counted
// again at once; Esc closes it. Pictures of both charts go to pictures/.
#include <QChartView>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

#include "find_edit.h"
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

 private:
  TStatisticsWindow* OpenStatistics() {
    QTest::keyClick(window_.get(), Qt::Key_G, Qt::ControlModifier);
    auto* statistics = window_->findChild<TStatisticsWindow*>();
    if (statistics == nullptr || !QTest::qWaitForWindowExposed(statistics)) return nullptr;
    return statistics;
  }

  std::unique_ptr<TMain> window_;
};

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

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
