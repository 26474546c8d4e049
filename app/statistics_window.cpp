#include "statistics_window.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "dataset_link.h"
#include "province_regions.h"

namespace talvesco {

namespace {

struct TBar {
  QString Name;
  int Cards;
};

// A horizontal bar chart whose first bar is at the top, each bar labelled
// with its count, drawn in a theme that suits the window's palette.
QChart* BarChart(const QString& title, const std::vector<TBar>& bars, const QPalette& palette) {
  auto* chart = new QChart;
  chart->setTheme(palette.color(QPalette::Window).lightness() < 128 ? QChart::ChartThemeDark
                                                                     : QChart::ChartThemeLight);
  chart->setTitle(title);
  chart->legend()->hide();
  chart->setAnimationOptions(QChart::NoAnimation);

  auto* set = new QBarSet(QString::fromUtf8("Schede"));
  QStringList names;
  int most = 0;
  for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
    *set << bar->Cards;
    names << bar->Name;
    most = std::max(most, bar->Cards);
  }
  auto* series = new QHorizontalBarSeries;
  series->append(set);
  series->setLabelsVisible(true);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  series->setLabelsFormat("@value");
  chart->addSeries(series);

  auto* nameAxis = new QBarCategoryAxis;
  nameAxis->append(names);
  chart->addAxis(nameAxis, Qt::AlignLeft);
  series->attachAxis(nameAxis);
  auto* counts = new QValueAxis;
  counts->setLabelFormat("%d");
  // Room for the labels past the longest bar; whole numbers on the ticks.
  counts->setRange(0, std::max(1, most + most / 8 + 1));
  counts->applyNiceNumbers();
  counts->setMinorTickCount(0);
  chart->addAxis(counts, Qt::AlignBottom);
  series->attachAxis(counts);
  return chart;
}

// Puts `chart` in `view`, letting the chart it had go.
void Show(QChartView* view, QChart* chart) {
  QChart* old = view->chart();
  view->setChart(chart);
  delete old;
}

QString Quoted(const std::string& text) {
  return text.empty() ? QString::fromUtf8("(vuota)")
                      : QString::fromUtf8("«%1»").arg(QString::fromStdString(text));
}

}  // namespace

TStatisticsWindow::TStatisticsWindow(ruduv::VEziviRavazez& cards, ruduv::TDataSource& source,
                                     QWidget* parent)
    : QDialog(parent), cards_(cards), link_(std::make_unique<TDataSetLink>()) {
  setObjectName("StatisticsWindow");
  setWindowTitle(QString::fromUtf8("Statistiche"));
  resize(820, 680);

  ShownLabel = new QLabel;
  ShownLabel->setObjectName("ShownLabel");
  RegionsChart = new QChartView;
  RegionsChart->setObjectName("RegionsChart");
  RegionsChart->setRenderHint(QPainter::Antialiasing);
  OtherLabel = new QLabel;
  OtherLabel->setObjectName("OtherLabel");
  OtherLabel->setWordWrap(true);
  OtherLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  GrapesChart = new QChartView;
  GrapesChart->setObjectName("GrapesChart");
  GrapesChart->setRenderHint(QPainter::Antialiasing);

  auto* regions = new QWidget;
  auto* regionsLayout = new QVBoxLayout(regions);
  regionsLayout->addWidget(RegionsChart, 1);
  regionsLayout->addWidget(OtherLabel);
  Tabs = new QTabWidget;
  Tabs->setObjectName("Tabs");
  Tabs->addTab(regions, QString::fromUtf8("&Regioni"));
  Tabs->addTab(GrapesChart, QString::fromUtf8("&Vitigni"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ShownLabel);
  layout->addWidget(Tabs, 1);

  // Moving through the cards changes no count; typing in a field neither,
  // until the card is posted.
  link_->OnDataSetScroll = [](int) {};
  link_->OnRecordChange = [this](ruduv::TField* field) {
    if (field == nullptr) CountsChanged();
  };
  link_->OnActiveChange = [this] { CountsChanged(); };
  link_->OnDataSetChange = [this] { CountsChanged(); };
  link_->OnRecordSetChange = [this] { CountsChanged(); };
  link_->OnEditingChange = [this] { CountsChanged(); };
  link_->setDataSource(&source);
}

TStatisticsWindow::~TStatisticsWindow() { link_->setDataSource(nullptr); }

void TStatisticsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (stale_) Recount();
}

void TStatisticsWindow::CountsChanged() {
  stale_ = true;
  if (!isVisible() || recountPending_) return;
  recountPending_ = true;
  QTimer::singleShot(0, this, [this] {
    recountPending_ = false;
    if (stale_ && isVisible()) Recount();
  });
}

void TStatisticsWindow::Recount() {
  stale_ = false;
  counts_ = TallyShownCards(cards_);
  ShownLabel->setText(QString::fromUtf8("%1 di %2 schede").arg(counts_.Shown).arg(counts_.Total));
  DrawRegions();
  DrawGrapes();
}

void TStatisticsWindow::DrawRegions() {
  std::vector<TBar> bars;
  for (size_t r = 0; r < ItalianRegions().size(); ++r) {
    const std::string_view region = ItalianRegions()[r];
    bars.push_back({QString::fromUtf8(region.data(), static_cast<qsizetype>(region.size())),
                    counts_.Regions.Regions()[r]});
  }
  if (counts_.Regions.Other() > 0)
    bars.push_back({QString::fromUtf8("Altro"), counts_.Regions.Other()});
  Show(RegionsChart, BarChart(QString::fromUtf8("Schede per regione"), bars, palette()));

  QStringList others;
  for (const std::string& text : counts_.Regions.OtherTexts()) others << Quoted(text);
  OtherLabel->setText(others.isEmpty()
                          ? QString()
                          : QString::fromUtf8("In «Altro», le province non riconosciute: %1.")
                                .arg(others.join(QString::fromUtf8(", "))));
  OtherLabel->setVisible(!others.isEmpty());
}

void TStatisticsWindow::DrawGrapes() {
  std::vector<TBar> bars;
  for (const TGrapeCount& grape : counts_.Grapes.Top(kTopGrapes))
    bars.push_back({QString::fromStdString(grape.Grape), grape.Cards});
  Show(GrapesChart,
       BarChart(QString::fromUtf8("Schede per vitigno (il primo nominato)"), bars, palette()));
}

}  // namespace talvesco
