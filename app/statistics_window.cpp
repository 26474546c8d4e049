/*
 * A statistics dialog showing six tabbed charts of the catalogue's shown cards, each with a list
 * of its bars beside it. Data-set links on the cards and on three cellar sources mark the counts
 * stale. A zero-timer then starts a TShownCardsCount, which is stepped kRecordsPerStep records at
 * a time on further timers, with countNumber_ abandoning any superseded count. Once the count is
 * complete, the Draw methods fill the charts and record in barKeys_ what each bar stands for.
 * Clicking a bar or activating a list row turns that key into narrowings, which are added to
 * narrowings_ and passed whole to OnNarrow as a card filter. ShowAll clears them.
 */
#include "statistics_window.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/dialogs.h"
#include "cellar.h"
#include "chart_output.h"
#include "chart_view.h"
#include "dataset_link.h"
#include "drinking_window.h"
#include "error_handler.h"
#include "file_choice.h"
#include "printer_choice.h"
#include "text_convert.h"
#include "locale/calendar.h"
#include "province_regions.h"

namespace talvesco {

namespace {

// Built once, on first use, and shared by every number the window writes.
const QLocale& Italian() {
  static const QLocale italian(QLocale::Italian, QLocale::Italy);
  return italian;
}

QString Count(int64_t count) { return Italian().toString(static_cast<qlonglong>(count)); }

// Two decimals with the Italian comma; for example, 12.5 becomes "12,50 €".
QString Euro(double value) { return Italian().toString(value, 'f', 2) + QString::fromUtf8(" €"); }

QString Quoted(const std::string& text) {
  // An empty province text would otherwise appear as «», so it is written as "(vuota)".
  return text.empty() ? QString::fromUtf8("(vuota)")
                      : QString::fromUtf8("«%1»").arg(QString::fromStdString(text));
}

QString RegionName(size_t region) {
  // The index one past the last Italian region stands for the "Altro" bar; larger indexes are out
  // of range.
  if (region == ItalianRegions().size()) return QString::fromUtf8("Altro");
  const std::string_view name = ItalianRegions()[region];
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString VintageName(int vintage) {
  return vintage == 0 ? QString::fromUtf8("s.a.") : QString::number(vintage);
}

QString StateName(int state) {
  // dwNoWindow gets its own wording here rather than going through DrinkingStateText.
  return state == dwNoWindow ? QString::fromUtf8("senza finestra")
                             : DrinkingStateText(static_cast<TDrinkingState>(state));
}

QLabel* Note(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setWordWrap(true);
  return label;
}

// This relies on the chart order: scVintages and every chart after it come from the cellar.
bool IsCellarChart(int chart) { return chart >= TStatisticsWindow::scVintages; }

// The file a chart is first offered to be saved as.
const char* const kPictureNames[] = {"statistiche-regioni", "statistiche-vitigni",
                                     "statistiche-annate",  "statistiche-da-bere",
                                     "statistiche-valore",  "statistiche-assaggi"};

}  // namespace

TStatisticsWindow::TStatisticsWindow(ruduv::VEziviRavazez& cards, ruduv::TDataSource& source,
                                     TCellar& cellar, std::function<bool()> openCellar,
                                     QWidget* parent)
    : QDialog(parent),
      cards_(cards),
      cellar_(cellar),
      openCellar_(std::move(openCellar)),
      link_(std::make_unique<TDataSetLink>()) {
  setObjectName("StatisticsWindow");
  setWindowTitle(QString::fromUtf8("Statistiche"));
  resize(900, 680);

  ShownLabel = new QLabel;
  ShownLabel->setObjectName("ShownLabel");
  OtherLabel = Note("OtherLabel");
  OtherLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Tabs = new QTabWidget;
  Tabs->setObjectName("Tabs");
  // The "&" marks each tab's Alt-key letter.
  const char* const tabNames[kCharts] = {"&Regioni", "&Vitigni", "&Annate",
                                         "Da &bere", "Va&lore", "A&ssaggi"};
  for (int chart = 0; chart < kCharts; ++chart) {
    Charts[chart] = new TChartView;
    Charts[chart]->setObjectName(QString("Chart%1").arg(chart));
    // The keyboard's way to the bars is the list beside the chart.
    Charts[chart]->setFocusPolicy(Qt::NoFocus);
    Lists[chart] = new QListWidget;
    Lists[chart]->setObjectName(QString("List%1").arg(chart));
    Lists[chart]->setMaximumWidth(230);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    // Only the cellar pages get a note above the chart. DrawCellar writes it, either summing up
    // the cellar or saying there is none.
    if (IsCellarChart(chart)) {
      CellarNotes[chart] = Note("CellarNote");
      pageLayout->addWidget(CellarNotes[chart]);
    }
    auto* drawn = new QHBoxLayout;
    drawn->addWidget(Charts[chart], 1);
    drawn->addWidget(Lists[chart]);
    pageLayout->addLayout(drawn, 1);
    if (chart == scRegions) pageLayout->addWidget(OtherLabel);
    Tabs->addTab(page, QString::fromUtf8(tabNames[chart]));
  }

  NarrowLabel = Note("NarrowLabel");
  ShowAllButton = new QPushButton(QString::fromUtf8("&Mostra tutte"));
  ShowAllButton->setObjectName("ShowAllButton");
  // Keeps the buttons from becoming the dialog's default, so that Enter in a list goes to the
  // list's activation (a narrowing) instead of pressing a button.
  ShowAllButton->setAutoDefault(false);
  ShowAllButton->setToolTip(
      QString::fromUtf8("Il catalogo torna a mostrare tutte le schede (o quelle della ricerca)"));
  connect(ShowAllButton, &QPushButton::clicked, this, [this] { Guarded([this] { ShowAll(); }); });
  for (int chart = 0; chart < kCharts; ++chart) {
    Lists[chart]->setToolTip(QString::fromUtf8("Invio: il catalogo mostra solo queste schede"));
    // List rows are added in the same order as the chart's bars, so the activated row is the bar
    // index that NarrowingOf expects.
    connect(Lists[chart], &QListWidget::itemActivated, this, [this, chart](QListWidgetItem* item) {
      Guarded([&] { Narrow(static_cast<TChart>(chart), static_cast<size_t>(Lists[chart]->row(item))); });
    });
  }

  SavePictureButton = new QPushButton(QString::fromUtf8("Salva &immagine..."));
  SavePictureButton->setObjectName("SavePictureButton");
  SavePictureButton->setToolTip(QString::fromUtf8("Il grafico in un file PNG o SVG"));
  PrintButton = new QPushButton(QString::fromUtf8("Stam&pa..."));
  PrintButton->setObjectName("PrintButton");
  for (QPushButton* button : {SavePictureButton, PrintButton}) button->setAutoDefault(false);
  connect(SavePictureButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { SavePictureClick(); }); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { Guarded([this] { PrintClick(); }); });
  // The save and print buttons follow the tab shown, since an undrawn cellar chart has nothing to
  // save.
  connect(Tabs, &QTabWidget::currentChanged, this, [this] { ChartShownChanged(); });

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(ShownLabel);
  top->addWidget(NarrowLabel, 1);
  top->addWidget(ShowAllButton);
  // Beside, not below: twenty regions need the chart's whole height for
  // their names.
  top->addSpacing(12);
  top->addWidget(SavePictureButton);
  top->addWidget(PrintButton);
  layout->addLayout(top);
  layout->addWidget(Tabs, 1);
  // From the tabs to the list of the chart shown (the others are hidden),
  // then the buttons.
  QWidget* previous = Tabs->tabBar();
  for (QWidget* next : std::initializer_list<QWidget*>{
           Lists[0], Lists[1], Lists[2], Lists[3], Lists[4], Lists[5], ShowAllButton,
           SavePictureButton, PrintButton}) {
    setTabOrder(previous, next);
    previous = next;
  }
  // Sets the starting state: no narrowing is shown, "Mostra tutte" is disabled, and the buttons
  // match the first tab.
  ShowNarrowing();
  ChartShownChanged();

  // Moving through the cards changes no count; typing in a field neither,
  // until the card is posted.
  link_->OnDataSetScroll = [](int) {};
  link_->OnRecordChange = [this](ruduv::TField* field) {
    // A null field means the whole record changed, for example on a post or a cancel; a non-null
    // field is a single field being typed in.
    if (field == nullptr) CountsChanged();
  };
  link_->OnActiveChange = [this] { CountsChanged(); };
  link_->OnDataSetChange = [this] { CountsChanged(); };
  link_->OnRecordSetChange = [this] { CountsChanged(); };
  link_->OnEditingChange = [this] { CountsChanged(); };
  // The handlers are set before the source is attached, so the first notification already finds
  // them.
  link_->setDataSource(&source);
  // A lot or a tasting posted or cancelled, deleted or taken back, through any
  // of the cellar's windows. The lists that follow the current card change
  // with it, which changes no count: a change of the lists alone leaves the
  // count of unsaved changes as it was.
  ruduv::TDataSource* cellarSources[] = {&cellar_.DataSource2, &cellar_.DataSource3,
                                         &cellar_.DataSource4};
  for (size_t s = 0; s < cellarLinks_.size(); ++s) {
    auto& cellarLink = cellarLinks_[s];
    cellarLink = std::make_unique<TDataSetLink>();
    cellarLink->OnDataSetScroll = [](int) {};
    cellarLink->OnRecordChange = [](ruduv::TField*) {};
    cellarLink->OnRecordSetChange = [] {};
    cellarLink->OnDataSetChange = [this] {
      // cellarChanges_ holds the sum taken at the last Recount. For example, a sum of 3 that is
      // still 3 means the lists only moved with the current card, and no recount follows.
      if (CellarChanges() != cellarChanges_) CountsChanged();
    };
    cellarLink->OnEditingChange = [this] { CountsChanged(); };
    cellarLink->setDataSource(cellarSources[s]);
  }
}

TStatisticsWindow::~TStatisticsWindow() {
  // The links are detached before the clones close, so no notification reaches CountsChanged
  // during teardown.
  link_->setDataSource(nullptr);
  for (auto& cellarLink : cellarLinks_) cellarLink->setDataSource(nullptr);
  CellarClosing();
}

int64_t TStatisticsWindow::CellarChanges() const {
  // The first term is widened to int64_t, so the other two are added in 64 bits as well.
  return int64_t{cellar_.Table2.PendingChanges()} + cellar_.Table3.PendingChanges() +
         cellar_.Table4.PendingChanges();
}

void TStatisticsWindow::CellarClosing() {
  // The count holds references to cellarRecords_, which refers to the clones, so the count and the
  // records are dropped before the clones close. stale_ forces a new count the next time.
  count_.reset();
  cellarRecords_.reset();
  allTastings_.Close();
  allLots_.Close();
  stale_ = true;
}

void TStatisticsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Drawn once the window has its size: a chart first laid out smaller
  // keeps its names cut short.
  if (stale_) CountsChanged();
}

void TStatisticsWindow::CountsChanged() {
  stale_ = true;
  // A hidden window just remembers that it is stale. A visible one schedules one recount per
  // event-loop turn, however many notifications arrive before it.
  if (!isVisible() || recountPending_) return;
  recountPending_ = true;
  // With this as context, the timer is dropped if the window is destroyed first. stale_ is checked
  // again because the count may already have been made.
  QTimer::singleShot(0, this, [this] {
    recountPending_ = false;
    if (stale_ && isVisible()) Guarded([this] { Recount(); });
  });
}

const TCellarRecords* TStatisticsWindow::CellarRecords() {
  // Null means the cards are closed or openCellar_ refused, which leads to a count without a
  // cellar.
  if (!cards_.Active() || !openCellar_()) return nullptr;
  // The clones are opened once, read-only, over Table2 and Table3; every later count only rebuilds
  // their visible lists.
  if (!allLots_.Active()) {
    allLots_.setCloneDS(&cellar_.Table2);
    allTastings_.setCloneDS(&cellar_.Table3);
    for (ruduv::TRuduvTable* clone : {&allLots_, &allTastings_}) {
      clone->setReadOnly(true);
      clone->Open();
    }
  } else {
    // A clone's list does not follow the records added and deleted since.
    allLots_.RebuildVisibleList(false);
    allTastings_.RebuildVisibleList(false);
  }
  if (!cellarRecords_) cellarRecords_.emplace(TCellarRecords{allLots_, allTastings_, 0});
  // The year is read again for each count, so the drinking windows follow the current year.
  cellarRecords_->ThisYear = cellar_.ThisYear();
  return &*cellarRecords_;
}

void TStatisticsWindow::Recount() {
  // stale_ is cleared first, so a change that arrives while this count is being stepped marks it
  // stale again and stops it.
  stale_ = false;
  cellarChanges_ = CellarChanges();
  count_ = std::make_unique<TShownCardsCount>(cards_, CellarRecords());
  // Incrementing countNumber_ makes the pending steps of any earlier count find a different number
  // and end.
  CountOn(++countNumber_);
}

void TStatisticsWindow::CountOn(unsigned number) {
  // A change since asks for a new count, which is on its way.
  if (number != countNumber_ || count_ == nullptr || stale_) return;
  // Each step reads at most kRecordsPerStep records and then yields to the event loop until the
  // next zero-timer, so a large catalogue does not freeze the window.
  if (!count_->Step(kRecordsPerStep)) {
    ShownLabel->setText(QString::fromUtf8("Conteggio in corso..."));
    QTimer::singleShot(0, this, [this, number] { Guarded([&] { CountOn(number); }); });
    return;
  }
  // Counts() returns a reference into count_, so it is moved out before count_ is reset.
  counts_ = std::move(count_->Counts());
  count_.reset();
  ShownLabel->setText(
      QString::fromUtf8("%1 di %2 schede").arg(Count(counts_.Shown), Count(counts_.Total)));
  DrawRegions();
  DrawGrapes();
  DrawCellar();
}

void TStatisticsWindow::ShowChart(TChart chart, const QString& title, const QString& unit,
                                  const std::vector<TBar>& bars, TBarDirection direction) {
  ShowBarChart(*Charts[chart], title, unit, bars, direction);
  QListWidget* list = Lists[chart];
  list->clear();
  for (const TBar& bar : bars) list->addItem(QString::fromUtf8("%1: %2").arg(bar.Name, bar.Text));
  // Selecting the first row gives the keyboard a starting bar in the list.
  list->setCurrentRow(0);
  HearClicks(chart, direction);
}

void TStatisticsWindow::HearClicks(TChart chart, TBarDirection direction) {
  const size_t bars = static_cast<size_t>(Lists[chart]->count());
  // A new chart brings new series, so clicks are connected again on each draw. The line series of
  // the tastings chart is skipped by the cast.
  for (QAbstractSeries* series : Charts[chart]->chart()->series()) {
    auto* barSeries = qobject_cast<QAbstractBarSeries*>(series);
    if (barSeries == nullptr) continue;
    connect(barSeries, &QAbstractBarSeries::clicked, this,
            [this, chart, direction, bars](int index, QBarSet*) {
              // The captured bar count and direction undo the set order; for example, with 5
              // across bars, a click on index 0 narrows by bar 4.
              Guarded([&] { Narrow(chart, BarOfSetIndex(bars, index, direction)); });
            });
  }
}

void TStatisticsWindow::DrawRegions() {
  std::vector<TBar> bars;
  std::vector<int>& keys = barKeys_[scRegions];
  keys.clear();
  const std::vector<int>& regions = counts_.Regions.Regions();
  for (size_t r = 0; r < regions.size(); ++r) {
    bars.push_back({RegionName(r), static_cast<double>(regions[r]), Count(regions[r])});
    // A region bar's key is its region index, and "Altro" gets regions.size(), which
    // RegionNarrowing receives unchanged.
    keys.push_back(static_cast<int>(r));
  }
  // "Altro" is shown only when some card has an unrecognised province.
  if (counts_.Regions.Other() > 0) {
    bars.push_back({RegionName(regions.size()), static_cast<double>(counts_.Regions.Other()),
                    Count(counts_.Regions.Other())});
    keys.push_back(static_cast<int>(regions.size()));
  }
  ShowChart(scRegions, QString::fromUtf8("Schede per regione"), QString::fromUtf8("Schede"), bars,
            bdAcross);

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
  // No barKeys_ are stored here: NarrowingOf calls Top(kTopGrapes) again on the same counts to
  // find the grape.
  for (const TGrapeCount& grape : counts_.Grapes.Top(kTopGrapes))
    bars.push_back({QString::fromStdString(grape.Grape), static_cast<double>(grape.Cards),
                    Count(grape.Cards)});
  ShowChart(scGrapes, QString::fromUtf8("Schede per vitigno (il primo nominato)"),
            QString::fromUtf8("Schede"), bars, bdAcross);
}

void TStatisticsWindow::DrawCellar() {
  const TCellarTally& cellar = counts_.Cellar;
  const QString note =
      counts_.CellarCounted
          ? QString::fromUtf8("I lotti e gli assaggi dei vini delle %1 schede mostrate: %2 "
                              "bottiglie in %3 lotti, %4 assaggi.")
                .arg(Count(counts_.Shown), Count(cellar.Bottles()), Count(cellar.Lots()),
                     Count(cellar.Tastings()))
          : QString::fromUtf8("Questo catalogo non ha ancora una cantina: la si comincia con "
                              "«Cantina...» nel menu delle schede.");
  for (int chart = scVintages; chart < kCharts; ++chart) {
    CellarNotes[chart]->setText(note);
    // Without a cellar, the charts and lists are hidden and only the note remains.
    // ChartShownChanged then disables saving and printing on those tabs.
    Charts[chart]->setVisible(counts_.CellarCounted);
    Lists[chart]->setVisible(counts_.CellarCounted);
  }
  ChartShownChanged();
  if (!counts_.CellarCounted) return;

  std::vector<TBar> vintages;
  barKeys_[scVintages].clear();
  for (const auto& [vintage, bottles] : cellar.BottlesByVintage()) {
    vintages.push_back({VintageName(vintage), static_cast<double>(bottles), Count(bottles)});
    barKeys_[scVintages].push_back(vintage);
  }
  ShowChart(scVintages, QString::fromUtf8("Bottiglie per annata"), QString::fromUtf8("Bottiglie"),
            vintages, bdUp);

  std::vector<TBar> states;
  // The five states are shown in this fixed order. BottlesByState is indexed by the state's value,
  // and the key kept for each bar is that state.
  barKeys_[scDrinking] = {dwWait, dwReady, dwLastYear, dwPast, dwNoWindow};
  for (int state : barKeys_[scDrinking]) {
    const int64_t bottles = cellar.BottlesByState()[static_cast<size_t>(state)];
    states.push_back({StateName(state), static_cast<double>(bottles), Count(bottles)});
  }
  ShowChart(scDrinking,
            QString::fromUtf8("Bottiglie per finestra di consumo, nel %1")
                .arg(cellarRecords_ ? cellarRecords_->ThisYear : 0),
            QString::fromUtf8("Bottiglie"), states, bdAcross);

  std::vector<TBar> values;
  barKeys_[scValue].clear();
  for (size_t region = 0; region < cellar.ValueByRegion().size(); ++region) {
    const double value = cellar.ValueByRegion()[region];
    // Regions with no purchase value get no bar, so the key records which region each remaining
    // bar is.
    if (value <= 0) continue;
    values.push_back({RegionName(region), value, Euro(value)});
    barKeys_[scValue].push_back(static_cast<int>(region));
  }
  ShowChart(scValue, QString::fromUtf8("Valore d'acquisto per regione"), QString::fromUtf8("Euro"),
            values, bdAcross);

  std::vector<TBar> years;
  std::vector<std::optional<double>> meanVotes;
  barKeys_[scTastings].clear();
  for (const auto& [year, tastings] : cellar.TastingsByYear()) {
    barKeys_[scTastings].push_back(year);
    years.push_back({QString::number(year), static_cast<double>(tastings.Tastings),
                     Count(tastings.Tastings)});
    meanVotes.push_back(tastings.MeanVote());
  }
  ShowTastingsChart(*Charts[scTastings], QString::fromUtf8("Assaggi per anno, con il voto medio"),
                    years, meanVotes);
  // Built here rather than by ShowChart, so each row can carry the year's mean vote when it has
  // one.
  QListWidget* list = Lists[scTastings];
  list->clear();
  for (size_t year = 0; year < years.size(); ++year)
    list->addItem(meanVotes[year]
                      ? QString::fromUtf8("%1: %2, voto medio %3")
                            .arg(years[year].Name, years[year].Text,
                                 Italian().toString(*meanVotes[year], 'f', 1))
                      : QString::fromUtf8("%1: %2").arg(years[year].Name, years[year].Text));
  list->setCurrentRow(0);
  // Tastings are drawn up, so clicks map indexes without reversing.
  HearClicks(scTastings, bdUp);
}

std::vector<TCardNarrowing> TStatisticsWindow::NarrowingOf(TChart chart, size_t bar) {
  // When the chosen grape has an empty Key, the keys of all the top grapes are passed as the
  // others.
  if (chart == scGrapes) {
    const std::vector<TGrapeCount> top = counts_.Grapes.Top(kTopGrapes);
    if (bar >= top.size()) return {};
    std::vector<std::string> others;
    if (top[bar].Key.empty())
      for (const TGrapeCount& grape : top) others.push_back(grape.Key);
    return {GrapeNarrowing(top[bar].Grape, top[bar].Key, std::move(others))};
  }
  // A bar index with no key, such as from a chart redrawn since, gives no narrowing.
  if (bar >= barKeys_[chart].size()) return {};
  const int key = barKeys_[chart][bar];
  if (chart == scRegions) return {RegionNarrowing(static_cast<size_t>(key))};
  // The cellar charts need the cloned lots and tastings; without them, nothing narrows.
  if (!cellarRecords_) return {};
  ruduv::VEziviRavazez& lots = cellarRecords_->Lots;
  const auto lotValue = [&lots](const char* field) {
    int16_t value = 0;
    // A lot's field that cannot be read counts as 0.
    return lots.FieldByName(field).GetData(&value) ? int{value} : 0;
  };
  switch (chart) {
    case scVintages:
      return {WineNarrowing("annata " + VintageName(key).toStdString(),
                            WinesWhere(lots, [&] { return lotValue("ANNATA") == key; }))};
    case scDrinking: {
      const int year = cellarRecords_->ThisYear;
      return {WineNarrowing("bottiglie «" + StateName(key).toStdString() + "»",
                            WinesWhere(lots, [&] {
                              // The state is computed again for each lot from BERE_DAL and
                              // BERE_ENTRO with the year of the count, so it matches the bars.
                              return DrinkingState(lotValue("BERE_DAL"), lotValue("BERE_ENTRO"),
                                                   year) == key;
                            }))};
    }
    case scValue:
      // Two narrowings, both of which must accept a card: its region, and that the wine has lots
      // in the cellar.
      return {RegionNarrowing(static_cast<size_t>(key)),
              WineNarrowing("in cantina", WinesWhere(lots, [] { return true; }))};
    case scTastings: {
      ruduv::VEziviRavazez& tastings = cellarRecords_->Tastings;
      const ruduv::TField& tasted = tastings.FieldByName("DATA");
      return {WineNarrowing("assaggiati nel " + std::to_string(key), WinesWhere(tastings, [&] {
                              int32_t day = 0;
                              ruduv::TCivilDate date;
                              // A tasting whose DATA cannot be read or decoded matches no year.
                              return tasted.GetData(&day) && ruduv::DecodeDayNumber(day, date) &&
                                     date.year == key;
                            }))};
    }
    default:
      return {};
  }
}

void TStatisticsWindow::Narrow(TChart chart, size_t bar) {
  std::vector<TCardNarrowing> chosen = NarrowingOf(chart, bar);
  // Without an OnNarrow handler, the narrowing is not recorded, so the label never shows a filter
  // that was not applied.
  if (chosen.empty() || !OnNarrow) return;
  for (TCardNarrowing& narrowing : chosen) narrowings_.push_back(std::move(narrowing));
  // The test holds its own copy, whatever becomes of the window.
  OnNarrow([kept = narrowings_](ruduv::TDataSet& cards, bool& accept) {
    for (const TCardNarrowing& narrowing : kept)
      if (!narrowing.Accepts(cards)) {
        accept = false;
        return;
      }
  });
  ShowNarrowing();
}

void TStatisticsWindow::ShowAll() {
  if (narrowings_.empty()) return;
  narrowings_.clear();
  // A null test asks the catalogue to drop the filter.
  if (OnNarrow) OnNarrow(nullptr);
  ShowNarrowing();
}

void TStatisticsWindow::ShowNarrowing() {
  QStringList words;
  for (const TCardNarrowing& narrowing : narrowings_)
    words << QString::fromStdString(narrowing.Words);
  NarrowLabel->setText(words.isEmpty() ? QString()
                                       : QString::fromUtf8("Il catalogo mostra solo: %1.")
                                             .arg(words.join(QString::fromUtf8("; "))));
  ShowAllButton->setEnabled(!narrowings_.empty());
}

void TStatisticsWindow::ChartShownChanged() {
  // Non-cellar charts are always drawn; cellar charts are drawn only once a cellar was counted.
  const bool drawn = !IsCellarChart(Tabs->currentIndex()) || counts_.CellarCounted;
  SavePictureButton->setEnabled(drawn);
  PrintButton->setEnabled(drawn);
}

void TStatisticsWindow::SavePictureClick() {
  const int chart = Tabs->currentIndex();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // The first suggestion is the user's pictures folder, or the home folder when there is none,
  // with a file name per chart.
  const QString path = ChooseFile(
      this, TFileAccess::Write, QString::fromUtf8("Salva immagine"),
      QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(QString(kPictureNames[chart]) + ".png"),
      QString::fromUtf8("Immagine PNG (*.png);;Disegno SVG (*.svg)"));
  if (path.isEmpty()) return;
  if (!SaveChartPicture(*Charts[chart], path))
    ruduv::Dialogs().Error(
        ToCp1252(QString::fromUtf8("Impossibile salvare l'immagine %1.").arg(QDir::toNativeSeparators(path))));
}

void TStatisticsWindow::PrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  // The printed document is named after the chart's title.
  printer.setDocName(Charts[Tabs->currentIndex()]->chart()->title());
  if (!ChoosePrinter(this, printer)) return;
  PrintChart(*Charts[Tabs->currentIndex()], printer);
}

}  // namespace talvesco
