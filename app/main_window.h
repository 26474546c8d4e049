// TMain ("Main"): the catalogue's window. The wine table Table1 ("vini.d" in
// the database directory, unless another file is named) is shown in the grid
// DBGrid1 above the find bar Panel2 and the detail panel Panel1; the window
// sorts by a clicked title, colours changed rows, confirms deletions, and
// saves on demand and on close.
//
// The components and controls carry the names the window has always given
// them; the controls are the window's own (main_window_controls.h), built by
// main_window_layout.cpp where they stand, and this file holds the handlers,
// named after the control and the event.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "catalogue_location.h"
#include "data/data_source.h"
#include "dataset/database.h"
#include "dataset/journal_replay.h"
#include "dataset/ruduv_table.h"
#include "main_window_controls.h"
#include "print_commands.h"
#include "table_progress.h"

namespace talvesco {

class TCellar;
class TCellarWindow;
class TStatisticsWindow;
class TJournalKeeper;
class TLockWatch;
class TUndoCardState;
class TWholeCellarWindow;

// The window's title; "*" while it has unsaved changes.
inline constexpr const char* kTitle = "Main[*]";

// What the program starts with.
struct TMainSettings {
  // The directory of the wine table, in the file system's bytes; empty: the
  // current directory.
  std::string databaseDirectory;
  // The table's password, as Windows-1252 bytes.
  std::string password;
  // The wine table's file in that directory.
  std::string tableName = kWineTableFile;
};

class TMain : public QWidget, private TMainControls {
  Q_OBJECT
 public:
  explicit TMain(TMainSettings settings, QWidget* parent = nullptr);
  ~TMain() override;

  // The database directory found at start-up, ending with "/".
  const std::string& DatabaseDirectory() const { return databaseDirectory_; }
  // The table file the window shows, as the file system names it.
  QByteArray CatalogueFile() const;

  // --- Components --------------------------------------------------------------
  ruduv::TRuduvDatabase Database1{"Database1"};
  ruduv::TRuduvTable Table1{"Table1"};
  ruduv::TDataSource DataSource1{"DataSource1"};

  // Points the database at its directory, sets the table's password and
  // order, and opens the table (read-only when another window has it); an
  // error is shown and leaves the window empty.
  void FormCreate();

 private:
  // The window's tests reach its controls (tests/app/main_window_access.h).
  friend struct TMainTestAccess;

  // --- Handlers ------------------------------------------------------------------
  // Saves unsaved changes, asking only when another program wrote the file
  // meanwhile; true when the window may close, and then the journal of its
  // unsaved changes goes. A read-only window never saves. An edit in progress
  // is posted first, and a new card left empty dropped.
  bool FormClose();
  void DBGrid1TitleBtnClick(TSortDBGrid& sender, int aCol, ruduv::TField* field);
  void DBGrid1GetCellParams(TSortDBGrid& sender, ruduv::TField* field, QFont& font,
                            QColor& background, bool highlight);
  void ComboBox1Change();
  void Table1NeedToSaveChange(ruduv::VEziviRavazez& sender);
  void BitBtn1Click();
  void BitBtn2Click();
  // A card deleted with lots or tastings asks whether they go too; they go
  // after it, kept to come back with it (cellar_ties.h).
  void Table1BeforeDelete(ruduv::TDataSet& dataSet);
  void Table1AfterDelete(ruduv::TDataSet& dataSet);
  // A card posted with another name takes its lots and tastings along.
  void Table1BeforeEdit(ruduv::TDataSet& dataSet);
  void Table1AfterPost(ruduv::TDataSet& dataSet);
  void Button1Click();
  // The card menu: take back the current card, the deleted cards' dialog,
  // every unsaved change thrown away (after a question), the find box
  // ignoring accents or not (searching again, and remembered).
  void UndoCardClick();
  void ShowDeletedClick();
  void DiscardAllClick();
  void IgnoreAccentsClick();
  void PrintClick();
  void PrintCardClick();
  void ExportPdfClick();
  void ExportCsvClick();
  void ImportCsvClick();
  // "Cantina...": the cellar's window on the current card, its tables opened
  // (and made, when the folder has none) the first time.
  void CellarClick();
  // "Tutta la cantina...": every lot of the cellar, whatever the card.
  void WholeCellarClick();
  // Opens the cellar's tables the first time (making them when the folder
  // has none); false, after saying so, when a read-only catalogue has none.
  bool OpenCellar();
  // The cellar open for a card's change to reach it: opened when the folder
  // has one and the catalogue can change; false without one.
  bool CellarAtHand();
  // "Statistiche...": the shown cards counted in charts, beside the window.
  void StatisticsClick();
  // "Apri catalogo...": a file chosen, then opened as OpenCatalogue does.
  void OpenCatalogueClick();
  // Puts the catalogue that `path` names (a table file or a folder, as on the
  // command line) in the window: the changes of the one open are saved or
  // given up as closing does, and a catalogue that does not open leaves the
  // window on the one it had.
  void OpenCatalogue(const std::string& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Watches the combo box's text: an Alt key is a command there too, never
  // typing (alt_keys.h).
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Builds the controls where the layout puts them (main_window_layout.cpp).
  void BuildLayout();
  void BuildFindBar();
  void BuildDetailPanel();
  void SetTabOrder();
  void BindHandlers();
  // FormClose's question and save; true when the window may let the table go.
  bool SaveBeforeClose();
  // The catalogue and its cellar are one document: changed, saved and given
  // up together.
  bool HasUnsavedChanges() const;
  // Leaves edit state in every table, as leaving a row does.
  void CheckBrowseMode();
  // Whether a save may write every changed file (MayOverwrite).
  bool MayOverwrite() const;
  // Writes every changed table's file; a file system's failure says what
  // failed, in Italian, and the system's reason. Nothing is marked saved:
  // after a failure every change of every table is still there.
  void SaveCatalogue();
  void MarkSaved();
  // Closes the cellar's window and tables as the catalogue closes.
  void Table1BeforeClose(ruduv::TDataSet& dataSet);
  // Opens Table1 for writing, or read-only when another holds its lock, then
  // saying so and watching the lock (write_access.cpp).
  void OpenTable();
  // Makes the table and the window read-only, or writable again.
  void ShowReadOnly(bool readOnly);
  // Watches the lock that another window holds (lock_watch.cpp), and reopens
  // the catalogue for writing when the user takes the offer.
  void WatchLock();
  void ReopenForWriting();
  // "Cataloghi recenti": the catalogues opened last, but the one open.
  void FillRecentMenu();
  // What the print commands print from.
  TPrintSource PrintSource();

  TMainSettings settings_;
  std::string databaseDirectory_;
  std::unique_ptr<TTableProgress> progress_;
  std::unique_ptr<TUndoCardState> undoCardState_;
  std::unique_ptr<TLockWatch> lockWatch_;
  // The journal of the unsaved changes (journal_keeper.h).
  std::unique_ptr<TJournalKeeper> journal_;
  std::unique_ptr<TCellar> cellar_;
  TCellarWindow* cellarWindow_ = nullptr;
  TWholeCellarWindow* wholeCellarWindow_ = nullptr;
  TStatisticsWindow* statisticsWindow_ = nullptr;
  // The card being edited, or deleted, as it was before: its lots and
  // tastings follow it once the change is made.
  struct TCardBefore {
    ruduv::TBookmark card;
    std::string name;
    bool wasSaved = false;  // there at the last save
  };
  std::optional<TCardBefore> editedCard_;
  std::optional<TCardBefore> deletedCard_;
  TCardBefore CurrentCard() const;
  // The cards' deletions, take-backs and restores of a journal made again
  // take their lots and tastings along as the user's did (a rename does
  // through Table1AfterPost); the ties leave alone a table whose own journal
  // holds what they did.
  ruduv::TReplayWatch CardReplay();
};

}  // namespace talvesco
