/*
 * Builds the non-modal cellar dialog over the cellar's lot and tasting tables. BuildLayout creates
 * the grids, edits, memos, navigators and label box. BuildCommands then adds the Ctrl+B and Ctrl+Z
 * actions, and SetTabOrder chains the controls; both need the controls that BuildLayout made, so
 * the three must run in that order. Three dataset links keep the window current: the catalogue's
 * link retitles it, the lot link refreshes the drinking label and the commands, and the tasting
 * link refreshes the commands. Every callback from these links, buttons and actions runs inside
 * Guarded.
 */
#include "cellar_window.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "cellar.h"
#include "cellar_tables.h"
#include "dataset_link.h"
#include "db_edit.h"
#include "db_memo.h"
#include "db_navigator.h"
#include "drinking_column.h"
#include "drinking_window.h"
#include "error_handler.h"
#include "label_box.h"
#include "row_colours.h"
#include "sort_db_grid.h"
#include "text_convert.h"

namespace talvesco {
namespace {

constexpr const char* kCaption = "Cantina";
constexpr const char* kNoBottleLeft = "Di questo lotto non resta nessuna bottiglia da stappare.";

QLabel* Label(const char* name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

// Each grid starts with the columns its table description gives. Its title clicks re-sort that
// same table, and every cell is coloured by that table's update status.
TSortDBGrid* Grid(const char* name, const TTableDescription& described, ruduv::TDataSource& source,
                  ruduv::TRuduvTable& table, QWidget* parent) {
  auto* grid = new TSortDBGrid(parent);
  grid->setObjectName(name);
  grid->setColumns(GridColumns(described));
  grid->setTitleButtons(true);
  grid->setDataSource(&source);
  // Sorted by the clicked title, within the card's range.
  grid->OnTitleBtnClick = [&table](TSortDBGrid&, int, ruduv::TField* field) {
    // VINO stays the first key, so sorting keeps to the card's range: clicking PREZZO sets
    // "VINO;PREZZO". A title with no field leaves the order as it is.
    if (field != nullptr) table.setIndexFieldNames("VINO;" + field->FieldName());
  };
  grid->OnGetCellParams = [&table](TSortDBGrid&, ruduv::TField*, QFont&, QColor& background,
                                   bool highlight) {
    ColourByUpdateStatus(table, background, highlight);
  };
  return grid;
}

// Puts `grid`'s current cell in the column of `field` on its current row.
void GoToColumn(TSortDBGrid& grid, const char* field) {
  // Columns are matched by field name. When no column matches, the current cell stays where it is.
  const std::vector<TGridColumn>& columns = grid.Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].fieldName != field) continue;
    const QModelIndex current = grid.currentIndex();
    // With no current row, currentIndex's row is -1, so the first row is used; i is the column's
    // position in the grid.
    grid.setCurrentIndex(grid.model()->index(std::max(current.row(), 0), static_cast<int>(i)));
    return;
  }
}

// A button that asks its window's owner, through `command`, once it is set.
QPushButton* Button(const char* name, const QString& caption, const std::function<void()>& command,
                    QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  // `command` is captured by reference, so each click runs whatever the referenced function holds
  // at that moment. While it is empty, a click does nothing.
  QObject::connect(button, &QPushButton::clicked, parent, [&command] {
    Guarded([&command] {
      if (command) command();
    });
  });
  return button;
}

TDBNavigator* Navigator(const char* name, ruduv::TDataSource& source, QWidget* parent) {
  auto* navigator = new TDBNavigator(parent);
  navigator->setObjectName(name);
  navigator->setDataSource(&source);
  // The nine hints below follow these nine buttons, one for each, in the same order.
  navigator->setVisibleButtons(
      {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
  navigator->setHints({"Primo", "Precedente", "Successivo", "Ultimo", "Inserisci", "Cancella",
                       "Modifica", "Conferma modifiche", "Annulla modifiche"});
  navigator->setFixedSize(252, 25);
  return navigator;
}

TDBMemo* Memo(const TLabelledField& notes, ruduv::TDataSource& source, QWidget* parent) {
  auto* memo = new TDBMemo(parent);
  memo->setObjectName(notes.controlName);
  memo->setDataSource(&source);
  memo->setDataField(notes.field);
  return memo;
}

}  // namespace

TCellarWindow::TCellarWindow(TCellar& cellar, ruduv::TDataSource& cards, QWidget* parent)
    : QDialog(parent), cellar_(cellar), cards_(cards) {
  setObjectName("Cantina");
  setWindowTitle(kCaption);
  setModal(false);
  BuildLayout();
  BuildCommands();
  SetTabOrder();
  // The links are made only after every control exists, because their handlers write the title and
  // DrinkingLabel and enable OpenBottle.
  cardLink_ = std::make_unique<TDataSetLink>();
  cardLink_->OnRecordChange = [this](ruduv::TField*) { Guarded([this] { CardChanged(); }); };
  cardLink_->OnActiveChange = [this] { Guarded([this] { CardChanged(); }); };
  cardLink_->setDataSource(&cards_);
  lotLink_ = std::make_unique<TDataSetLink>();
  lotLink_->OnRecordChange = [this](ruduv::TField*) { Guarded([this] { LotChanged(); }); };
  lotLink_->OnActiveChange = [this] { Guarded([this] { LotChanged(); }); };
  lotLink_->setDataSource(&cellar_.DataSource2);
  // Called once directly, so the title, the drinking label and the commands are right before any
  // dataset event arrives.
  CardChanged();
  LotChanged();
}

TCellarWindow::~TCellarWindow() {
  // The controls go first, while the tables they follow are still there.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void TCellarWindow::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  LotsLabel = Label("LotsLabel", "&Bottiglie in cantina", this);
  DBGrid2 = Grid("DBGrid2", CellarLot(), cellar_.DataSource2, cellar_.Table2, this);
  // Where each lot stands this year, in a column of its own after its window.
  DBGrid2->setColumns(WithDrinkingColumn(GridColumns(CellarLot()), cellar_.Table2,
                                         [this] { return cellar_.ThisYear(); }));
  // A lot whose bottles are all opened stays, greyed, until it is deleted.
  DBGrid2->OnGetRowGreyed = [this](TSortDBGrid&, bool& greyed) {
    // A quantity of zero or less greys the row.
    greyed = cellar_.Table2.FieldByName("QUANTITA").AsInteger() <= 0;
  };
  LotsLabel->setBuddy(DBGrid2);
  OpenBottleButton = new QPushButton(QString::fromUtf8("Sta&ppa una bottiglia"), this);
  OpenBottleButton->setObjectName("OpenBottleButton");
  // Enter in a lot's field posts it and opens nothing.
  OpenBottleButton->setAutoDefault(false);
  WholeCellarButton = Button("WholeCellarButton", "Tutta la &cantina...", OnWholeCellar, this);
  ExportCsvButton = Button("ExportCsvButton", "Esporta CS&V...", OnExportCsv, this);
  auto* lotsTitle = new QHBoxLayout;
  lotsTitle->addWidget(LotsLabel);
  lotsTitle->addStretch();
  lotsTitle->addWidget(OpenBottleButton);
  lotsTitle->addWidget(WholeCellarButton);
  lotsTitle->addWidget(ExportCsvButton);
  layout->addLayout(lotsTitle);
  // The lots grid gets stretch 2 against the tastings' 1, so it takes most of the extra height.
  layout->addWidget(DBGrid2, 2);

  // The current lot: its fields in two columns, its notes and its label
  // beside them.
  auto* lot = new QHBoxLayout;
  auto* fields = new QGridLayout;
  const TTableDescription& described = CellarLot();
  // rows is half the field count, rounded up: 7 fields give 4 rows. Field i goes to row i % rows
  // and to column pair i / rows, so field 4 sits at row 0 in grid columns 2 and 3, and the left
  // column fills first.
  const int rows = static_cast<int>(described.panel.size() + 1) / 2;
  for (size_t i = 0; i < described.panel.size(); ++i) {
    const TLabelledField& row = described.panel[i];
    auto* edit = new TDBEdit(this);
    edit->setObjectName(row.controlName);
    edit->setDataSource(&cellar_.DataSource2);
    edit->setDataField(row.field);
    QLabel* label = Label(row.labelName, described.Label(row.field), this);
    label->setBuddy(edit);
    const int place = static_cast<int>(i);
    fields->addWidget(label, place % rows, place / rows * 2, Qt::AlignRight);
    fields->addWidget(edit, place % rows, place / rows * 2 + 1);
    LotLabels.push_back(label);
    LotEdits.push_back(edit);
  }
  DrinkingLabel = Label("DrinkingLabel", {}, this);
  // The drinking label spans all four grid columns, on the row below the last field.
  fields->addWidget(DrinkingLabel, rows, 0, 1, 4);
  lot->addLayout(fields, 3);
  auto* notes = new QVBoxLayout;
  // Relies on CellarLot() describing a notes field, which is dereferenced here without a check.
  LotNotesLabel = Label(described.notes->labelName, described.Label(described.notes->field), this);
  LotMemo = Memo(*described.notes, cellar_.DataSource2, this);
  LotNotesLabel->setBuddy(LotMemo);
  notes->addWidget(LotNotesLabel);
  notes->addWidget(LotMemo);
  DBNavigator2 = Navigator("DBNavigator2", cellar_.DataSource2, this);
  notes->addWidget(DBNavigator2);
  lot->addLayout(notes, 2);
  LabelBox = new TLabelBox(this);
  LabelBox->setObjectName("LabelBox");
  LabelBox->setDataSource(&cellar_.DataSource2);
  LabelBox->setDataField("ETICHETTA");
  lot->addWidget(LabelBox, 2);
  layout->addLayout(lot);

  // The wine's tastings, newest first, with the current one's notes.
  TastingsLabel = Label("TastingsLabel", "&Assaggi", this);
  DBGrid3 = Grid("DBGrid3", Tasting(), cellar_.DataSource3, cellar_.Table3, this);
  TastingsLabel->setBuddy(DBGrid3);
  layout->addWidget(TastingsLabel);
  auto* tastings = new QHBoxLayout;
  tastings->addWidget(DBGrid3, 3);
  auto* tastingNotes = new QVBoxLayout;
  const TLabelledField& tastingNote = *Tasting().notes;
  TastingNotesLabel = Label(tastingNote.labelName, Tasting().Label(tastingNote.field), this);
  TastingMemo = Memo(tastingNote, cellar_.DataSource3, this);
  TastingNotesLabel->setBuddy(TastingMemo);
  tastingNotes->addWidget(TastingNotesLabel);
  tastingNotes->addWidget(TastingMemo);
  DBNavigator3 = Navigator("DBNavigator3", cellar_.DataSource3, this);
  tastingNotes->addWidget(DBNavigator3);
  tastings->addLayout(tastingNotes, 2);
  layout->addLayout(tastings, 1);
  resize(940, 640);
}

void TCellarWindow::BuildCommands() {
  // Each action belongs to the window and to DBGrid2. Its shortcut works anywhere in the window,
  // and through the policy below it also shows in the grid's context menu.
  const auto command = [this](const char* name, const char* caption, const char* keys,
                              void (TCellarWindow::*handler)()) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(name);
    action->setShortcut(QKeySequence(keys));
    addAction(action);
    DBGrid2->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    return action;
  };
  OpenBottle =
      command("OpenBottle", "Stappa una bottiglia", "Ctrl+B", &TCellarWindow::OpenBottleClick);
  TakeBackOpening = command("TakeBackOpening", "Annulla stappatura", "Ctrl+Z",
                            &TCellarWindow::TakeBackOpeningClick);
  DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
  OpenBottleButton->setToolTip(QString::fromUtf8("Stappa una bottiglia del lotto (Ctrl+B)"));
  // The button triggers the action, so button, shortcut and menu item share one handler.
  connect(OpenBottleButton, &QPushButton::clicked, OpenBottle, &QAction::trigger);
  // The tastings change with an opening and its take-back as the lots do.
  tastingLink_ = std::make_unique<TDataSetLink>();
  tastingLink_->OnRecordChange = [this](ruduv::TField*) { Guarded([this] { UpdateCommands(); }); };
  tastingLink_->OnActiveChange = [this] { Guarded([this] { UpdateCommands(); }); };
  tastingLink_->setDataSource(&cellar_.DataSource3);
}

void TCellarWindow::OpenBottleClick() {
  // Open fails when the lot has no bottle left. The notice then appears just under the button's
  // bottom-left corner, and the focus stays where it was.
  if (!cellar_.Openings.Open(cellar_.Today())) {
    QApplication::beep();
    QToolTip::showText(OpenBottleButton->mapToGlobal(QPoint(0, OpenBottleButton->height())),
                       QString::fromUtf8(kNoBottleLeft), OpenBottleButton);
    return;
  }
  // The vote of the tasting just written is the next thing to give.
  DBGrid3->setFocus(Qt::OtherFocusReason);
  GoToColumn(*DBGrid3, "VOTO");
}

void TCellarWindow::TakeBackOpeningClick() {
  // A failed take-back only beeps, with no message.
  if (!cellar_.Openings.TakeBack()) {
    QApplication::beep();
    return;
  }
  DBGrid2->setFocus(Qt::OtherFocusReason);
}

void TCellarWindow::UpdateCommands() {
  ruduv::TRuduvTable& lots = cellar_.Table2;
  // Opening needs an open, modifiable, non-empty lots table. The take-back depends only on
  // Openings, whatever lot is current.
  const bool lot = lots.Active() && lots.CanModify() && !lots.IsEmpty();
  OpenBottle->setEnabled(lot);
  OpenBottleButton->setEnabled(lot);
  TakeBackOpening->setEnabled(cellar_.Openings.CanTakeBack());
}

void TCellarWindow::SetTabOrder() {
  // The lots and their command, the lot's fields down each column, its
  // notes, the tastings.
  setTabOrder(OpenBottleButton, DBGrid2);
  QWidget* previous = DBGrid2;
  for (TDBEdit* edit : LotEdits) {
    setTabOrder(previous, edit);
    previous = edit;
  }
  // The label box's two buttons are put straight into the chain, between the lot's navigator and
  // the tastings grid.
  const QList<QWidget*> rest = {
      LotMemo,     DBNavigator2, LabelBox->ChooseButton, LabelBox->RemoveButton, DBGrid3,
      TastingMemo, DBNavigator3, WholeCellarButton,      ExportCsvButton};
  for (QWidget* next : rest) {
    setTabOrder(previous, next);
    previous = next;
  }
  // The window opens with the lots grid focused.
  DBGrid2->setFocus();
}

void TCellarWindow::CardChanged() {
  ruduv::TDataSet* cards = cards_.DataSet();
  // With no dataset, an inactive one or no card, the title is plain "Cantina"; otherwise it reads,
  // for example, "Cantina - Barolo".
  const bool shown = cards != nullptr && cards->Active() && !cards->IsEmpty();
  setWindowTitle(
      shown ? QString("%1 - %2").arg(kCaption, ToQString(cards->FieldByName("VINO").AsString()))
            : QString(kCaption));
}

void TCellarWindow::LotChanged() {
  ruduv::TRuduvTable& lots = cellar_.Table2;
  QString text;
  if (lots.Active() && !lots.IsEmpty()) {
    const TDrinkingState state = DrinkingState(
        static_cast<int>(lots.FieldByName("BERE_DAL").AsInteger()),
        static_cast<int>(lots.FieldByName("BERE_ENTRO").AsInteger()), cellar_.ThisYear());
    // A lot whose years give dwNoWindow shows an empty label.
    if (state != dwNoWindow) text = "Da bere: " + DrinkingStateText(state);
  }
  DrinkingLabel->setText(text);
  // The commands are refreshed on every lot change, because the current lot decides whether a
  // bottle can be opened.
  UpdateCommands();
}

}  // namespace talvesco
