/*
 * TMain is the catalogue window. The constructor sets up Table1 over Database1 with a write lock,
 * builds the controls, binds every handler and starts the journal; FormCreate then fixes the
 * database directory and opens the table. Changes to cards (renames, deletions, take-backs and
 * restores, also replayed ones) are passed to the cellar's ties: the card's bookmark, posted name
 * and saved state are captured before the change and handed over after it. Saving writes the
 * catalogue's and the cellar's tables together, and closing asks before unsaved changes are lost.
 * Button and menu commands run inside Guarded, so an error they throw is shown.
 */
#include "main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "alt_keys.h"
#include "base/dialogs.h"
#include "base/errors.h"
#include "card_menu.h"
#include "cellar.h"
#include "cellar_window.h"
#include "csv_commands.h"
#include "deleted_cards_dialog.h"
#include "error_handler.h"
#include "failure_message.h"
#include "find_edit.h"
#include "info_dialog.h"
#include "journal_keeper.h"
#include "lock_watch.h"
#include "print_commands.h"
#include "remembered.h"
#include "row_colours.h"
#include "sort_db_grid.h"
#include "statistics_window.h"
#include "text_convert.h"
#include "undo_card_state.h"
#include "whole_cellar_window.h"
#include "wine_card.h"
#include "write_access.h"

namespace talvesco {
namespace {

// Asked before a card goes that has lots or tastings: they go with it, or
// nothing does.
QString CardWithCellarQuestion(const TCellarTies::THeld& held) {
  // Builds, for example, "2 lotti (7 bottiglie) e 1 assaggio"; a count of 1 takes the singular.
  // Called only when held.Any() is true.
  QStringList parts;
  if (held.lots > 0)
    parts << QString("%1 %2 (%3 %4)")
                 .arg(held.lots)
                 .arg(held.lots == 1 ? "lotto" : "lotti")
                 .arg(held.bottles)
                 .arg(held.bottles == 1 ? "bottiglia" : "bottiglie");
  if (held.tastings > 0)
    parts << QString("%1 %2").arg(held.tastings).arg(held.tastings == 1 ? "assaggio" : "assaggi");
  return QString::fromUtf8(
             "Questa scheda ha in cantina %1.\nCancellare la scheda e, con lei, le "
             "sue bottiglie e i suoi assaggi? (No: la scheda resta.)")
      .arg(parts.join(" e "));
}

// Asked before every unsaved change is thrown away.
const char* const kDiscardAllQuestion =
    "Annullare tutte le modifiche non salvate? Il catalogo tornerà com'era all'ultimo "
    "salvataggio.";

}  // namespace

// The table is configured and its fields declared here but not opened: FormCreate opens it. The
// journal is made after the handlers are bound and gets CardReplay's watch.
TMain::TMain(TMainSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)) {
  Table1.setDatabase(&Database1);
  Table1.setTableName(settings_.tableName);
  Table1.setLoadMode(ruduv::lmFile);
  Table1.setPassword(settings_.password);
  Table1.setWriteLock(true);
  DeclareFields(WineCard(), Table1);
  DataSource1.setDataSet(&Table1);
  cellar_ = std::make_unique<TCellar>(Database1, DataSource1);
  BuildLayout();
  BindHandlers();
  journal_ = std::make_unique<TJournalKeeper>(
      *this, Table1, DataSource1, *cellar_, [this] { return CellarAtHand(); }, CardReplay());
  // The find box regards accents unless the user chose otherwise, at any
  // start, and searches the column it searched last.
  FindEdit1->setIgnoreAccents(RememberedIgnoreAccents());
  CardMenu->IgnoreAccents->setChecked(FindEdit1->IgnoreAccents());
  const std::vector<const char*>& findFields = WineCard().findFields;
  // The remembered field name is compared with findFields as a std::string; a name not among them
  // leaves the combo box as it is.
  const auto remembered =
      std::find(findFields.begin(), findFields.end(), RememberedFindField().toStdString());
  if (remembered != findFields.end())
    ComboBox1->setCurrentIndex(static_cast<int>(remembered - findFields.begin()));
  // The info dialog's place on screen is remembered under "info".
  KeepWindowPlace(*frmInfo, "info");
}

TMain::~TMain() {
  // The controls go first, while the table and the data source they follow
  // are still there (the find box gives the table back its filter).
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  // Both cellar windows are direct children made with `this` as parent, so they were just deleted;
  // the pointers must not be used again.
  cellarWindow_ = nullptr;
  wholeCellarWindow_ = nullptr;
  // The journals observe the cellar's tables: they go first, left on the disk.
  journal_.reset();
  cellar_.reset();
}

void TMain::BindHandlers() {
  DBGrid1->OnTitleBtnClick = [this](TSortDBGrid& sender, int aCol, ruduv::TField* field) {
    DBGrid1TitleBtnClick(sender, aCol, field);
  };
  DBGrid1->OnGetCellParams = [this](TSortDBGrid& sender, ruduv::TField* field, QFont& font,
                                    QColor& background, bool highlight) {
    DBGrid1GetCellParams(sender, field, font, background, highlight);
  };
  connect(ComboBox1, &QComboBox::currentTextChanged, this,
          [this] { Guarded([this] { ComboBox1Change(); }); });
  // Table changes refresh the save button, the discard command and the window's modified mark.
  Table1.OnNeedToSaveChange = [this](ruduv::VEziviRavazez& sender) {
    Table1NeedToSaveChange(sender);
  };
  Table1.BeforeDelete = [this](ruduv::TDataSet& dataSet) { Table1BeforeDelete(dataSet); };
  Table1.AfterDelete = [this](ruduv::TDataSet& dataSet) { Table1AfterDelete(dataSet); };
  Table1.BeforeEdit = [this](ruduv::TDataSet& dataSet) { Table1BeforeEdit(dataSet); };
  Table1.AfterPost = [this](ruduv::TDataSet& dataSet) { Table1AfterPost(dataSet); };
  // A cancelled edit is no rename: dropping the card captured by BeforeEdit keeps a later post
  // from comparing against it.
  Table1.AfterCancel = [this](ruduv::TDataSet&) { editedCard_.reset(); };
  Table1.BeforeClose = [this](ruduv::TDataSet& dataSet) { Table1BeforeClose(dataSet); };
  // Cellar changes refresh the same controls as catalogue changes do.
  cellar_->OnNeedToSaveChange = [this] { Table1NeedToSaveChange(Table1); };
  Table1.OnCallback = [this](ruduv::VEziviRavazez&, int percent) { progress_->Report(percent); };
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn2Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
  // Each command of the card menu runs its handler, an error shown as the
  // buttons' are.
  const auto onTriggered = [this](QAction* action, void (TMain::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  onTriggered(CardMenu->UndoCard, &TMain::UndoCardClick);
  onTriggered(CardMenu->ShowDeleted, &TMain::ShowDeletedClick);
  onTriggered(CardMenu->DiscardAll, &TMain::DiscardAllClick);
  onTriggered(CardMenu->IgnoreAccents, &TMain::IgnoreAccentsClick);
  onTriggered(CardMenu->Print, &TMain::PrintClick);
  onTriggered(CardMenu->PrintCard, &TMain::PrintCardClick);
  onTriggered(CardMenu->ExportPdf, &TMain::ExportPdfClick);
  onTriggered(CardMenu->ExportCsv, &TMain::ExportCsvClick);
  onTriggered(CardMenu->ImportCsv, &TMain::ImportCsvClick);
  onTriggered(CardMenu->Cellar, &TMain::CellarClick);
  onTriggered(CardMenu->WholeCellar, &TMain::WholeCellarClick);
  onTriggered(CardMenu->Statistics, &TMain::StatisticsClick);
  onTriggered(CardMenu->OpenCatalogue, &TMain::OpenCatalogueClick);
  connect(CardMenu->RecentCatalogues, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  // Ties the Undo card command's state to the data source and table.
  undoCardState_ = std::make_unique<TUndoCardState>(DataSource1, Table1, *CardMenu->UndoCard);
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    FindEdit1->setFocus(Qt::ShortcutFocusReason);
    FindEdit1->selectAll();
  });
}

void TMain::FormCreate() {
  // The directory's bytes as the file system has them, whatever their
  // encoding.
  const std::filesystem::path directory = settings_.databaseDirectory.empty()
                                              ? std::filesystem::current_path()
                                              : std::filesystem::path(settings_.databaseDirectory);
  // lexically_normal drops "." and ".." segments; native() keeps the path's bytes as the file
  // system has them. A single trailing "/" is then ensured.
  databaseDirectory_ = directory.lexically_normal().native();
  if (!databaseDirectory_.ends_with('/')) databaseDirectory_ += '/';
  Database1.setDatabasePath(databaseDirectory_);
  Table1.setPassword(settings_.password);
  Table1.setIndexFieldNames("VINO");
  // An opening error is shown, not thrown; the catalogue is remembered among recent ones only when
  // the table did open.
  Guarded([this] { OpenTable(); });
  if (Table1.Active()) RememberCatalogue(CatalogueFile());
}

bool TMain::FormClose() {
  const bool mayClose = SaveBeforeClose();
  // The journal is finished only when the window may really close.
  if (mayClose) journal_->Finish();
  return mayClose;
}

bool TMain::SaveBeforeClose() {
  // An inactive or read-only catalogue has nothing to save.
  if (!Table1.Active() || Table1.ReadOnly()) return true;
  try {
    CheckBrowseMode();
    if (!HasUnsavedChanges()) return true;
    // A No to overwriting, like an error in the save, falls through to the question below.
    if (MayOverwrite()) {
      SaveCatalogue();
      MarkSaved();
      return true;
    }
  } catch (...) {
    HandleError(std::current_exception());
  }
  // Nothing is lost unless the user says so: the changes are all still here.
  return ruduv::Dialogs().Confirm(
      "Le modifiche non sono state salvate. Chiudere comunque e perderle?");
}

void TMain::closeEvent(QCloseEvent* event) {
  if (!FormClose()) {
    // Ignoring the event keeps the window open with every change.
    event->ignore();
    return;
  }
  // Closed, the window lets another one write the catalogue.
  Guarded([this] { Table1.Close(); });
  event->accept();
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  // Returning true stops an Alt command key here, so the watched control never sees it.
  if (event->type() == QEvent::KeyPress && IsAltCommandKey(*static_cast<QKeyEvent*>(event)))
    return true;
  return QWidget::eventFilter(watched, event);
}

void TMain::DBGrid1TitleBtnClick(TSortDBGrid& /*sender*/, int /*aCol*/, ruduv::TField* field) {
  // Clicking a column title sorts the cards by that column's field; a title without a field
  // changes nothing.
  if (field != nullptr) Table1.setIndexFieldNames(field->FieldName());
}

void TMain::DBGrid1GetCellParams(TSortDBGrid& /*sender*/, ruduv::TField* /*field*/, QFont& /*font*/,
                                 QColor& background, bool highlight) {
  ColourByUpdateStatus(Table1, background, highlight);
}

void TMain::ComboBox1Change() {
  // A text typed that is no item leaves the find box on its field.
  const std::vector<const char*>& fields = WineCard().findFields;
  // The combo box's item index is used as an index into findFields, so their orders must match.
  const int index = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly);
  if (index < 0 || index >= static_cast<int>(fields.size())) return;
  FindEdit1->setDataField(fields[static_cast<size_t>(index)]);
  RememberFindField(fields[static_cast<size_t>(index)]);
}

void TMain::Table1NeedToSaveChange(ruduv::VEziviRavazez& /*sender*/) {
  BitBtn1->setEnabled(HasUnsavedChanges());
  CardMenu->DiscardAll->setEnabled(HasUnsavedChanges());
  setWindowModified(HasUnsavedChanges());
}

bool TMain::HasUnsavedChanges() const {
  return Table1.HasUnsavedChanges() || cellar_->HasUnsavedChanges();
}

void TMain::CheckBrowseMode() {
  Table1.CheckBrowseMode();
  cellar_->CheckBrowseMode();
}

bool TMain::MayOverwrite() const {
  // The catalogue's overwrite check is asked only when the catalogue has unsaved changes; when it
  // says No, the cellar is not asked.
  return (!Table1.HasUnsavedChanges() || talvesco::MayOverwrite(Table1)) && cellar_->MayOverwrite();
}

void TMain::MarkSaved() {
  Table1.MarkSaved();
  cellar_->MarkSaved();
}

void TMain::BitBtn1Click() {
  // A failed save keeps every change, and the button, for another try.
  // No to writing over another program's file keeps them too.
  if (!Table1.Active()) return;
  CheckBrowseMode();
  if (HasUnsavedChanges()) {
    if (!MayOverwrite()) return;
    SaveCatalogue();
  }
  // MarkSaved runs also when nothing was unsaved, after CheckBrowseMode.
  MarkSaved();
}

void TMain::SaveCatalogue() {
  // The catalogue and its cellar as one: a save killed midway leaves the
  // three files all old or all new.
  std::vector<ruduv::TRuduvTable*> tables = cellar_->Tables();
  // Table1 goes first, then the cellar's tables, into one SaveTogether call.
  tables.insert(tables.begin(), &Table1);
  try {
    progress_->Run("Salvataggio", [&tables] { ruduv::TRuduvTable::SaveTogether(tables); });
  } catch (const std::system_error& e) {
    // A failure is reported as the cellar's or the catalogue's according to whether the failed
    // path is one of the cellar's files.
    const std::string path = FailedPath(e);
    throw Failure(cellar_->HasFile(path) ? "Impossibile salvare la cantina"
                                         : "Impossibile salvare il catalogo",
                  ShownPath(path), SystemReason(e));
  }
}

void TMain::Table1BeforeClose(ruduv::TDataSet& /*dataSet*/) {
  // The cellar windows are hidden before the cellar they show is closed; the statistics window is
  // told before the close too.
  if (cellarWindow_ != nullptr) cellarWindow_->hide();
  if (wholeCellarWindow_ != nullptr) wholeCellarWindow_->hide();
  // Changes the catalogue's close gives up go with it.
  if (cellar_->HasUnsavedChanges()) cellar_->DiscardChanges();
  if (statisticsWindow_ != nullptr) statisticsWindow_->CellarClosing();
  cellar_->Close();
}

bool TMain::OpenCellar() {
  if (!Table1.Active()) return false;
  // A read-only catalogue opens its cellar read-only; the warning is shown whenever Open returns
  // false.
  if (cellar_->Active() || cellar_->Open(settings_.password, Table1.ReadOnly())) return true;
  ruduv::Dialogs().Warning(
      ToCp1252(QString::fromUtf8("Questo catalogo non ha ancora una cantina, e in sola lettura "
                                 "non se ne può fare una.")));
  return false;
}

// Unlike OpenCellar, this opens only a cellar that is present, only for writing, and never warns:
// false means there is no cellar to keep tied.
bool TMain::CellarAtHand() {
  if (cellar_->Active()) return true;
  if (!Table1.Active() || Table1.ReadOnly() || !cellar_->Present()) return false;
  return cellar_->Open(settings_.password, false);
}

TMain::TCardBefore TMain::CurrentCard() const {
  // wasSaved is false for a card inserted and not yet saved.
  return {Table1.GetBookmark(), Table1.FieldByName("VINO").AsString(),
          Table1.UpdateStatus() != ruduv::usInserted};
}

void TMain::Table1BeforeEdit(ruduv::TDataSet& /*dataSet*/) {
  editedCard_ = CurrentCard();
}

void TMain::Table1AfterPost(ruduv::TDataSet& /*dataSet*/) {
  if (!editedCard_) return;
  // std::exchange clears editedCard_, so each edit is passed on at most once.
  const TCardBefore before = *std::exchange(editedCard_, std::nullopt);
  const std::string name = Table1.FieldByName("VINO").AsString();
  // A post that keeps the name leaves the cellar untouched.
  if (name == before.name) return;
  CellarAtHand();
  cellar_->Ties.CardRenamed(before.card, before.name, name, before.wasSaved);
}

ruduv::TReplayWatch TMain::CardReplay() {
  // As UndoCardClick and the deleted cards' dialog do; the deletion asks
  // nothing, and its AfterDelete does the rest. A tie that fails is shown,
  // and the replay goes on.
  auto takenBack = std::make_shared<TCardBefore>();
  ruduv::TReplayWatch watch;
  watch.atRecord = [this, takenBack](const ruduv::TLoggedChange& change) {
    Guarded([&] {
      // Filled before a replayed deletion so that Table1AfterDelete passes the card on, as after a
      // deletion the user asked for.
      if (change.kind == ruduv::ckDelete && CellarAtHand()) deletedCard_ = CurrentCard();
      if (change.kind == ruduv::ckTakeBack) *takenBack = CurrentCard();
    });
  };
  watch.made = [this, takenBack](const ruduv::TLoggedChange& change) {
    Guarded([&] {
      if (change.kind == ruduv::ckTakeBack && CellarAtHand())
        cellar_->Ties.CardTakenBack(takenBack->card, takenBack->name);
      if (change.kind == ruduv::ckRestore && CellarAtHand())
        cellar_->Ties.CardRestored(Table1.GetBookmark());
    });
  };
  return watch;
}

void TMain::CellarClick() {
  if (!OpenCellar()) return;
  // The window is made once and reused; each click shows, raises and activates it.
  if (cellarWindow_ == nullptr) {
    cellarWindow_ = new TCellarWindow(*cellar_, DataSource1, this);
    cellarWindow_->OnWholeCellar = [this] { WholeCellarClick(); };
    cellarWindow_->OnExportCsv = [this] {
      ExportShownCsv(cellarWindow_, cellar_->Table2, cellar_->Table2, "cantina.csv",
                     databaseDirectory_, *progress_);
    };
  }
  cellarWindow_->show();
  cellarWindow_->raise();
  cellarWindow_->activateWindow();
}

void TMain::WholeCellarClick() {
  if (!OpenCellar()) return;
  if (wholeCellarWindow_ == nullptr) {
    wholeCellarWindow_ = new TWholeCellarWindow(*cellar_, Table1, DataSource1, this);
    // The lots shown; cantina.d is the file refused.
    wholeCellarWindow_->OnExportCsv = [this] {
      ExportShownCsv(wholeCellarWindow_, cellar_->Table4, cellar_->Table2, "cantina.csv",
                     databaseDirectory_, *progress_);
    };
  }
  // Reopen runs at every click, also when the window already exists.
  wholeCellarWindow_->Reopen();
  wholeCellarWindow_->show();
  wholeCellarWindow_->raise();
  wholeCellarWindow_->activateWindow();
}

void TMain::StatisticsClick() {
  if (statisticsWindow_ == nullptr) {
    // The cellar opened as "Cantina..." opens it, but only when the folder
    // has one: looking makes no files.
    statisticsWindow_ = new TStatisticsWindow(Table1, DataSource1, *cellar_, [this] {
      // The cellar is opened only when it is active already or present in the folder.
      return cellar_->Active() || (cellar_->Present() && OpenCellar());
    }, this);
    // A chosen bar narrows the grid beneath the find box; emptying the box
    // shows every card again.
    statisticsWindow_->OnNarrow = [this](ruduv::TDataSet::TFilterRecordEvent cards) {
      // An empty callback means nothing is narrowed.
      const bool narrowed = static_cast<bool>(cards);
      FindEdit1->setFilterBeneath(std::move(cards), narrowed);
    };
    // The find box's change handler is set only once the statistics window exists.
    FindEdit1->OnChange = [this](TRuduvFindEdit& find) {
      if (find.text().isEmpty()) statisticsWindow_->ShowAll();
    };
  }
  statisticsWindow_->show();
  statisticsWindow_->raise();
  statisticsWindow_->activateWindow();
}

void TMain::BitBtn2Click() {
  frmInfo->exec();
}

void TMain::Table1BeforeDelete(ruduv::TDataSet& /*dataSet*/) {
  // Cleared first, so a deletion refused below leaves nothing for AfterDelete.
  deletedCard_.reset();
  const TCellarTies::THeld held = CellarAtHand() ? cellar_->Ties.Held() : TCellarTies::THeld{};
  const std::string question =
      held.Any() ? ToCp1252(CardWithCellarQuestion(held))
                 : std::string("   Confermi la cancellazione di questa scheda ?   ");
  // Throwing EAbort cancels the deletion.
  if (!ruduv::Dialogs().Confirm(question)) throw ruduv::EAbort();
  deletedCard_ = CurrentCard();
}

void TMain::Table1AfterDelete(ruduv::TDataSet& /*dataSet*/) {
  if (!deletedCard_) return;
  const TCardBefore card = *std::exchange(deletedCard_, std::nullopt);
  cellar_->Ties.CardDeleted(card.card, card.name, card.wasSaved);
}

void TMain::Button1Click() {
  Table1.DuplicateRecord();
}

void TMain::UndoCardClick() {
  // An edit in progress is no name the cellar has followed: the card's
  // posted name is.
  if (Table1.State() == ruduv::dsEdit) Table1.Cancel();
  // Only a browsed, existing card is captured; a card being inserted, or an empty table, has no
  // ties to take back.
  const bool card = Table1.State() == ruduv::dsBrowse && !Table1.IsEmpty();
  const TCardBefore before = card ? CurrentCard() : TCardBefore{};
  Table1.RevertRecord();
  // Back to its saved name, the card takes its lots and tastings along.
  if (card && CellarAtHand()) cellar_->Ties.CardTakenBack(before.card, before.name);
}

void TMain::ShowDeletedClick() {
  TDeletedCardsDialog dialog(Table1, WineCard(), this);
  dialog.OnRestored = [this](const ruduv::TBookmark& card) {
    // A card restored from the dialog gets its lots and tastings back when a cellar is at hand.
    if (CellarAtHand()) cellar_->Ties.CardRestored(card);
  };
  KeepWindowPlace(dialog, "deletedCards");
  dialog.exec();
}

void TMain::DiscardAllClick() {
  // Nothing is discarded when nothing is unsaved or the user says No.
  if (!HasUnsavedChanges() ||
      !ruduv::Dialogs().Confirm(ToCp1252(QString::fromUtf8(kDiscardAllQuestion))))
    return;
  if (Table1.HasUnsavedChanges()) Table1.DiscardChanges();
  if (cellar_->HasUnsavedChanges()) cellar_->DiscardChanges();
}

void TMain::IgnoreAccentsClick() {
  // The menu item's check state drives the find box and is remembered for the next start.
  const bool ignore = CardMenu->IgnoreAccents->isChecked();
  FindEdit1->setIgnoreAccents(ignore);
  RememberIgnoreAccents(ignore);
}

void TMain::PrintClick() {
  PrintList(PrintSource());
}

void TMain::PrintCardClick() {
  PrintCurrentCard(PrintSource());
}

void TMain::ExportPdfClick() {
  ExportListPdf(PrintSource());
}

TPrintSource TMain::PrintSource() {
  // Bundles the window, the table, the grid and the card description for the print commands.
  return {*this, Table1, *DBGrid1, WineCard()};
}

void TMain::ExportCsvClick() {
  ExportCardsCsv(this, Table1, databaseDirectory_, *progress_);
}

void TMain::ImportCsvClick() {
  // The batch lives for the whole import; the import calls the callback to flush it.
  TJournalKeeper::TCardBatch batch(*journal_);
  ImportCardsCsv(this, Table1, databaseDirectory_, *progress_, [&batch] { batch.Flush(); });
}

}  // namespace talvesco
