// TCellar: the cellar's two tables as the catalogue's window uses them.
// Table2 (cantina.d) and Table3 (assaggi.d) follow the current card through
// the engine's master-detail link on VINO: each shows the records of the
// card's wine alone, the lots by vintage and the tastings newest first. They
// open beside the catalogue when the cellar is first used, made when the
// folder lacks them, read-only when the catalogue is, and save with it: the
// catalogue's window asks HasUnsavedChanges and MarkSaved of the catalogue
// and the cellar together, and saves the three tables as one (Tables).
//
// Table4 is every lot whatever the card ("Tutta la cantina"): a clone of
// Table2 that shares its store, so that a lot changed through either is the
// same record, and one save of cantina.d writes the changes of both. A lot
// posted or deleted through either shows in the other once the work at hand
// is done (a card renamed with its lots posts each of them).
#pragma once

#include <QDate>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "bottle_openings.h"
#include "cellar_ties.h"
#include "data/data_source.h"
#include "dataset/database.h"
#include "dataset/ruduv_table.h"

namespace talvesco {

class TCellar {
 public:
  // `cards` is the catalogue's data source, whose current card the tables
  // follow; `database` gives them the catalogue's folder.
  TCellar(ruduv::TRuduvDatabase& database, ruduv::TDataSource& cards);
  ~TCellar();

  ruduv::TRuduvTable Table2{"Table2"};
  ruduv::TRuduvTable Table3{"Table3"};
  ruduv::TDataSource DataSource2{"DataSource2"};
  ruduv::TDataSource DataSource3{"DataSource3"};
  // The bottles opened since the last save, to be taken back.
  TBottleOpenings Openings{Table2, Table3};
  // The cards' lots and tastings following them as they are renamed,
  // deleted, taken back and restored.
  TCellarTies Ties{Table2, Table3};
  ruduv::TRuduvTable Table4{"Table4"};
  ruduv::TDataSource DataSource4{"DataSource4"};

  // Opens both tables with the catalogue's password, writing first, when
  // `readOnly` is off, the files the folder lacks. Read-only, a folder
  // without a cellar opens nothing: false.
  bool Open(const std::string& password, bool readOnly);
  // Whether the catalogue's folder has a cellar to open.
  bool Present() const;
  bool Active() const { return Table2.Active() && Table3.Active(); }
  // Opens Table4 on the open Table2's store, read-only when Table2 is.
  void OpenAllLots();
  void Close();

  bool HasUnsavedChanges() const;
  // Leaves edit state in both tables, as leaving a row does.
  void CheckBrowseMode();
  // Whether a save may write each changed table's file (MayOverwrite).
  bool MayOverwrite() const;
  // The tables the catalogue saves with its own, as one: both while open.
  std::vector<ruduv::TRuduvTable*> Tables();
  // Whether `path` is the file of one of the tables.
  bool HasFile(const std::string& path) const;
  void MarkSaved();
  void DiscardChanges();

  // The year the lots' checks and drinking windows count from.
  std::function<int()> ThisYear = [] { return QDate::currentDate().year(); };
  // The day a bottle opened now is tasted.
  std::function<QDate()> Today = [] { return QDate::currentDate(); };
  // Told whenever either table's count of unsaved changes starts or ends.
  std::function<void()> OnNeedToSaveChange;
  // Told once Table2 and Table3 have opened, and once Table4 has.
  std::function<void()> OnOpen;
  std::function<void()> OnAllLotsOpen;

 private:
  // Rebuilds the list of `lots` (Table2 or Table4) when the events at hand
  // have been processed, once however many of its records the other changed
  // meanwhile; a list being edited then follows at its next rebuild.
  void FollowLots(ruduv::TRuduvTable& lots);

  // The rebuilds waiting, which go with the cellar.
  QObject followers_;
  bool table2Behind_ = false;
  bool table4Behind_ = false;
};

}  // namespace talvesco
