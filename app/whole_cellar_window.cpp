/*
 * A non-modal dialog lists every lot of the cellar's Table4 in a sortable grid, with a find box, a
 * "drink now" check, totals, printing and a CSV export. It installs Table4's record filter when
 * built and takes it away when destroyed, so FilterLot answers for the table while the window
 * lives. Lots whose wine has no card in the catalogue are marked; the catalogue's card names are
 * cached and read again lazily, when the cards link reports a change that may add, rename or
 * delete a card. A card can be created from the current lot's wine.
 */
#include "whole_cellar_window.h"

#include <QCheckBox>
#include <QComboBox>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "cellar.h"
#include "cellar_tables.h"
#include "dataset_link.h"
#include "drinking_column.h"
#include "drinking_window.h"
#include "error_handler.h"
#include "find_edit.h"
#include "print_commands.h"
#include "row_colours.h"
#include "sort_db_grid.h"
#include "text_convert.h"

namespace talvesco {
namespace {

constexpr const char* kCaption = "Tutta la cantina";

QLabel* Label(const char* name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Enter, in the find box or the grid, then presses none of the buttons.
  button->setAutoDefault(false);
  return button;
}

// Ready, last-year and past lots are to drink now; every other state is not.
bool DrinkNow(TDrinkingState state) {
  return state == dwReady || state == dwLastYear || state == dwPast;
}

}  // namespace

TWholeCellarWindow::TWholeCellarWindow(TCellar& cellar, ruduv::TRuduvTable& cards,
                                       ruduv::TDataSource& cardSource, QWidget* parent)
    : QDialog(parent), cellar_(cellar), cards_(cards), cardSource_(cardSource) {
  setObjectName("TuttaLaCantina");
  setWindowTitle(kCaption);
  setModal(false);
  // Table4's own filter: the lots to drink now, while the check says so. It
  // stays on, so that the find box's filter keeps asking it first.
  cellar_.Table4.OnFilterRecord = [this](ruduv::TDataSet&, bool& accept) { FilterLot(accept); };
  cellar_.Table4.setFiltered(true);
  BuildLayout();
  SetTabOrder();
  BindHandlers();
}

TWholeCellarWindow::~TWholeCellarWindow() {
  // The links go first, so the deletions and the filter change below reach none of this window's
  // handlers.
  lotsLink_.reset();
  cardsLink_.reset();
  // The controls go first, while the table they follow is still there (the
  // find box gives it back its filter).
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  ruduv::TRuduvTable& lots = cellar_.Table4;
  // The handler is cleared before the filter is turned off, since it refers to this window.
  lots.OnFilterRecord = nullptr;
  Guarded([&lots] { lots.setFiltered(false); });
}

void TWholeCellarWindow::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  auto* find = new QHBoxLayout;
  const TTableDescription& described = AllLots();
  FindFieldLabel = Label("FindFieldLabel", "Cerca &in", this);
  ComboBox4 = new QComboBox(this);
  ComboBox4->setObjectName("ComboBox4");
  // The items follow findFields in order, so a combo index is an index into findFields.
  ComboBox4->addItems(FindItems(described));
  FindFieldLabel->setBuddy(ComboBox4);
  FindTextLabel = Label("FindTextLabel", "c&he contiene", this);
  FindEdit4 = new TRuduvFindEdit(this);
  FindEdit4->setObjectName("FindEdit4");
  FindEdit4->setDataSource(&cellar_.DataSource4);
  // The first find field, matching the combo's first item.
  FindEdit4->setDataField(described.findFields.front());
  FindEdit4->setFindStyle(vfsFilter);
  FindEdit4->setFindMode(vfmAnyPos);
  FindTextLabel->setBuddy(FindEdit4);
  DrinkNowCheck = new QCheckBox("Solo da &bere ora", this);
  DrinkNowCheck->setObjectName("DrinkNowCheck");
  DrinkNowCheck->setToolTip(QString::fromUtf8("I lotti pronti, all'ultimo anno o oltre"));
  find->addWidget(FindFieldLabel);
  find->addWidget(ComboBox4);
  find->addWidget(FindTextLabel);
  find->addWidget(FindEdit4, 1);
  find->addSpacing(12);
  find->addWidget(DrinkNowCheck);
  layout->addLayout(find);

  DBGrid4 = new TSortDBGrid(this);
  DBGrid4->setObjectName("DBGrid4");
  DBGrid4->setColumns(LotColumns());
  DBGrid4->setTitleButtons(true);
  DBGrid4->setDataSource(&cellar_.DataSource4);
  layout->addWidget(DBGrid4, 1);

  auto* lot = new QHBoxLayout;
  NoCardLabel = Label("NoCardLabel", {}, this);
  CreateCardButton = Button("CreateCardButton", "Crea la &scheda", this);
  CreateCardButton->setToolTip(
      QString::fromUtf8("Aggiunge al catalogo una scheda con il nome del vino di questo lotto"));
  lot->addWidget(NoCardLabel, 1);
  lot->addWidget(CreateCardButton);
  layout->addLayout(lot);

  auto* foot = new QHBoxLayout;
  TotalsLabel = Label("TotalsLabel", {}, this);
  PrintButton = Button("PrintButton", "S&tampa cantina...", this);
  ExportCsvButton = Button("ExportCsvButton", "Esporta CS&V...", this);
  CloseButton = Button("CloseButton", "&Chiudi", this);
  foot->addWidget(TotalsLabel, 1);
  foot->addWidget(PrintButton);
  foot->addWidget(ExportCsvButton);
  foot->addWidget(CloseButton);
  layout->addLayout(foot);
  resize(1100, 560);
}

// The described columns, with the drinking column that WithDrinkingColumn adds, computed against
// the cellar's current year, and a computed "Scheda" column.
std::vector<TGridColumn> TWholeCellarWindow::LotColumns() {
  std::vector<TGridColumn> columns = WithDrinkingColumn(
      GridColumns(AllLots()), cellar_.Table4, [this] { return cellar_.ThisYear(); });
  // Beside the wine, whether the catalogue has its card.
  TGridColumn card;
  card.fieldName = "SCHEDA";
  card.title = "Scheda";
  card.width = 100;
  // Computed for each row drawn, from that row's VINO; empty when the catalogue has the card. It
  // goes through HasCard, so drawing may read the card names again.
  card.computed = std::make_shared<TGridColumn::TComputedText>([this] {
    return HasCard(cellar_.Table4.FieldByName("VINO").AsString()) ? QString()
                                                                  : QString("senza scheda");
  });
  // Placed second, just after the first described column.
  columns.insert(columns.begin() + 1, std::move(card));
  return columns;
}

void TWholeCellarWindow::SetTabOrder() {
  QWidget* previous = ComboBox4;
  for (QWidget* next :
       std::initializer_list<QWidget*>{FindEdit4, DrinkNowCheck, DBGrid4, CreateCardButton,
                                       PrintButton, ExportCsvButton, CloseButton}) {
    setTabOrder(previous, next);
    previous = next;
  }
  // The grid has the focus when the window opens.
  DBGrid4->setFocus();
}

void TWholeCellarWindow::BindHandlers() {
  ruduv::TRuduvTable& lots = cellar_.Table4;
  DBGrid4->OnTitleBtnClick = [&lots](TSortDBGrid&, int, ruduv::TField* field) {
    // A title with no field behind it leaves the order as it is.
    if (field != nullptr) lots.setIndexFieldNames(field->FieldName());
  };
  // A lot without a card in italics; the background tells unsaved changes,
  // as in every grid.
  DBGrid4->OnGetCellParams = [this, &lots](TSortDBGrid&, ruduv::TField*, QFont& font,
                                           QColor& background, bool highlight) {
    ColourByUpdateStatus(lots, background, highlight);
    if (!HasCard(lots.FieldByName("VINO").AsString())) font.setItalic(true);
  };
  connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this](int index) {
    Guarded([this, index] {
      const std::vector<const char*>& fields = AllLots().findFields;
      // An index of -1, or any index past the find fields, changes nothing.
      if (index >= 0 && index < static_cast<int>(fields.size()))
        FindEdit4->setDataField(fields[static_cast<size_t>(index)]);
    });
  });
  connect(DrinkNowCheck, &QCheckBox::toggled, this,
          [this] { Guarded([this] { DrinkNowClick(); }); });
  connect(CreateCardButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { CreateCardClick(); }); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { Guarded([this] { PrintClick(); }); });
  connect(ExportCsvButton, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      if (OnExportCsv) OnExportCsv();
    });
  });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

  lotsLink_ = std::make_unique<TDataSetLink>();
  // Changes to the whole set count the totals again; moves and record changes below only refresh
  // the current lot's note and button.
  lotsLink_->OnActiveChange = [this] { Guarded([this] { LotsChanged(); }); };
  lotsLink_->OnDataSetChange = [this] { Guarded([this] { LotsChanged(); }); };
  lotsLink_->OnRecordSetChange = [this] { Guarded([this] { LotsChanged(); }); };
  lotsLink_->OnDataSetScroll = [this](int) { Guarded([this] { LotChanged(); }); };
  lotsLink_->OnRecordChange = [this](ruduv::TField*) { Guarded([this] { LotChanged(); }); };
  lotsLink_->setDataSource(&cellar_.DataSource4);
  // The names of the cards are read again when a card may have been added,
  // renamed or deleted (an edit ended, a deletion, a discard or a save, a
  // new list), at the first lot that asks; a move to another card does not
  // count: the cards may be millions.
  const auto cardsStale = [this] { CardsChanged(); };
  cardsLink_ = std::make_unique<TDataSetLink>();
  cardsLink_->OnActiveChange = cardsStale;
  cardsLink_->OnEditingChange = cardsStale;
  cardsLink_->OnRecordSetChange = cardsStale;
  cardsLink_->OnDataSetChange = [this] {
    // A data-set change marks the names stale only when the pending-changes count differs from the
    // one saved when they were last read.
    if (cards_.PendingChanges() != cardChanges_) CardsChanged();
  };
  cardsLink_->OnDataSetScroll = [](int) {};
  cardsLink_->OnRecordChange = [](ruduv::TField*) {};
  cardsLink_->setDataSource(&cardSource_);
}

// Opens all lots anew, then counts the totals and the current lot again.
void TWholeCellarWindow::Reopen() {
  cellar_.OpenAllLots();
  LotsChanged();
}

void TWholeCellarWindow::CardsChanged() {
  // Once stale, nothing more is to do until HasCard reads the names and clears the flag.
  if (cardsStale_) return;
  cardsStale_ = true;
  // Redrawing repaints the "Scheda" column and the italics with the names read again.
  DBGrid4->viewport()->update();
  // LotChanged asks HasCard about the current lot, so the names are read again at once.
  Guarded([this] { LotChanged(); });
}

void TWholeCellarWindow::LotsChanged() {
  // The totals are kept in totals_ for the printout as well as the label.
  totals_ = CountCellarTotals(cellar_.Table4);
  TotalsLabel->setText(CellarTotalsText(totals_));
  LotChanged();
}

void TWholeCellarWindow::LotChanged() {
  const std::string wine = CurrentWine();
  // An inactive or empty table never shows the note.
  const bool noCard = cellar_.Table4.Active() && !cellar_.Table4.IsEmpty() && !HasCard(wine);
  NoCardLabel->setText(noCard ? QString::fromUtf8("«%1»: senza scheda").arg(ToQString(wine))
                              : QString());
  // A card can be made only for a lot with a wine name, no card yet, and a catalogue that can be
  // modified.
  CreateCardButton->setEnabled(noCard && !wine.empty() && cards_.CanModify());
}

std::string TWholeCellarWindow::CurrentWine() const {
  const ruduv::TRuduvTable& lots = cellar_.Table4;
  // An empty name stands for no current lot; the callers take it as nothing to do.
  if (!lots.Active() || lots.IsEmpty()) return {};
  return lots.FieldByName("VINO").AsString();
}

bool TWholeCellarWindow::HasCard(const std::string& wine) {
  // The names are read at most once per stale spell; the pending-changes count saved with them is
  // what the cards link's data-set change compares against.
  if (cardsStale_) {
    cardNames_.Read(cards_);
    cardChanges_ = cards_.PendingChanges();
    cardsStale_ = false;
  }
  return cardNames_.Contains(wine);
}

void TWholeCellarWindow::CreateCardClick() {
  const std::string wine = CurrentWine();
  // No wine, or a card already there: nothing is appended.
  if (wine.empty() || HasCard(wine)) return;
  cards_.CheckBrowseMode();
  cards_.Append();
  try {
    cards_.FieldByName("VINO").setAsString(wine);
    cards_.Post();
  } catch (...) {
    cards_.Cancel();
    throw;
  }
  // The new name joins the cached names at once, so the note, the button and the italics update
  // without reading every card again.
  cardNames_.Add(wine);
  DBGrid4->viewport()->update();
  LotChanged();
}

void TWholeCellarWindow::PrintClick() {
  // Each page is headed with the lots' file, cantina.d.
  PrintList({*this, cellar_.Table2, *DBGrid4, AllLots(), CellarTotalsText(totals_)});
}

void TWholeCellarWindow::DrinkNowClick() {
  // FilterLot reads both values, so they are set before the table is filtered again; the year
  // stays as it is now until the check changes.
  drinkNowOnly_ = DrinkNowCheck->isChecked();
  drinkYear_ = cellar_.ThisYear();
  ruduv::TRuduvTable& lots = cellar_.Table4;
  // With the table closed only the values change; they apply when it is next filtered.
  if (!lots.Active()) return;
  lots.CheckBrowseMode();
  // Filtered anew, with the find box's text if it has one.
  lots.setFiltered(lots.Filtered());
}

void TWholeCellarWindow::FilterLot(bool& accept) {
  // Unchecked, accept stays as the caller set it.
  if (!drinkNowOnly_) return;
  const ruduv::TRuduvTable& lots = cellar_.Table4;
  // Otherwise the drink-now test replaces accept, from the lot's BERE_DAL and BERE_ENTRO and the
  // year saved at the last click.
  accept = DrinkNow(DrinkingState(static_cast<int>(lots.FieldByName("BERE_DAL").AsInteger()),
                                  static_cast<int>(lots.FieldByName("BERE_ENTRO").AsInteger()),
                                  drinkYear_));
}

}  // namespace talvesco
