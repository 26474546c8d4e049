/*
 * Holds the cellar's tables. Table2 holds the lots and Table3 the tastings, each on its own file
 * and limited to the VINO of the cards' current record through a master link. Table4 is a clone of
 * Table2's store that shows every lot and opens only on request. Saving, discarding and closing
 * pass through here, so Openings and Ties are forgotten with them. A post or delete in either lot
 * table queues a rebuild of the other through FollowLots.
 */
#include "cellar.h"

#include <QFile>
#include <utility>

#include "cellar_checks.h"
#include "cellar_tables.h"
#include "error_handler.h"
#include "lot_texts.h"
#include "write_access.h"

namespace talvesco {
namespace {

bool FileThere(const ruduv::TRuduvTable& table) {
  // The table's file in the database folder, decoded from the file system's bytes.
  return QFile::exists(QFile::decodeName(table.FilePath(table.TableName()).c_str()));
}

}  // namespace

TCellar::TCellar(ruduv::TRuduvDatabase& database, ruduv::TDataSource& cards) {
  const auto prepare = [&](ruduv::TRuduvTable& table, ruduv::TDataSource& source,
                           const TTableDescription& described, const char* file,
                           const char* order) {
    table.setDatabase(&database);
    table.setTableName(file);
    table.setLoadMode(ruduv::lmFile);
    table.setWriteLock(true);
    DeclareFields(described, table);
    ShowLotTexts(table);
    table.setIndexFieldNames(order);
    table.setRangeFieldNames("VINO");
    table.setMasterFields("VINO");
    table.setMasterSource(&cards);
    // Each table's notice goes to the one callback, read when it fires, so OnNeedToSaveChange may
    // be set after construction.
    table.OnNeedToSaveChange = [this](ruduv::VEziviRavazez&) {
      if (OnNeedToSaveChange) OnNeedToSaveChange();
    };
    source.setDataSet(&table);
  };
  prepare(Table2, DataSource2, CellarLot(), kCellarTableFile, "VINO;ANNATA");
  prepare(Table3, DataSource3, Tasting(), kTastingsTableFile, "VINO;DATA");
  // Newest first: within one wine's range only DATA differs.
  Table3.setSortOptions({ruduv::vsoDescendSort});
  // ThisYear is evaluated at every post, not once.
  Table2.BeforePost = [this](ruduv::TDataSet& lot) { CheckLot(lot, ThisYear()); };
  Table3.BeforePost = [](ruduv::TDataSet& tasting) { CheckTasting(tasting); };

  DeclareFields(AllLots(), Table4);
  ShowLotTexts(Table4);
  Table4.setLoadMode(ruduv::lmClone);
  Table4.setCloneDS(&Table2);
  Table4.setIndexFieldNames("VINO;ANNATA");
  // These copies share Table2's forwarding and check, so Table2's handlers must be set before this
  // point.
  Table4.OnNeedToSaveChange = Table2.OnNeedToSaveChange;
  Table4.BeforePost = Table2.BeforePost;
  DataSource4.setDataSet(&Table4);
  // A lot posted or deleted through either shows in the other at once.
  for (const auto& tables : {std::pair{&Table2, &Table4}, std::pair{&Table4, &Table2}}) {
    ruduv::TRuduvTable* other = tables.second;
    tables.first->AfterPost = [this, other](ruduv::TDataSet&) { FollowLots(*other); };
    tables.first->AfterDelete = [this, other](ruduv::TDataSet&) { FollowLots(*other); };
  }
}

TCellar::~TCellar() {
  Close();
}

bool TCellar::Open(const std::string& password, bool readOnly) {
  const std::string directory = Table2.FilePath("");
  // When writing, missing files are created first. A read-only open instead returns false when
  // either file is missing, before opening anything.
  if (!readOnly) CreateMissingCellarTables(directory, password);
  for (const ruduv::TRuduvTable* table : {&Table2, &Table3})
    if (readOnly && !FileThere(*table)) return false;
  for (ruduv::TRuduvTable* table : {&Table2, &Table3}) {
    table->setPassword(password);
    table->setReadOnly(readOnly);
    try {
      table->Open();
    } catch (...) {
      // A failure on Table3 also closes Table2, leaving no table half-open.
      Close();
      throw;
    }
  }
  if (OnOpen) OnOpen();
  return true;
}

void TCellar::OpenAllLots() {
  if (Table4.Active() || !Table2.Active()) return;
  // The clone shares Table2's store, so it takes the same read-only setting.
  Table4.setReadOnly(Table2.ReadOnly());
  Table4.Open();
  if (OnAllLotsOpen) OnAllLotsOpen();
}

bool TCellar::Present() const {
  for (const ruduv::TRuduvTable* table : {&Table2, &Table3})
    if (FileThere(*table)) return true;
  return false;
}

void TCellar::Close() {
  // A clone goes before the table whose store it shares.
  Table4.Close();
  Openings.Forget();
  Ties.Forget();
  Table3.Close();
  Table2.Close();
}

bool TCellar::HasUnsavedChanges() const {
  return Table2.HasUnsavedChanges() || Table3.HasUnsavedChanges() || Table4.HasUnsavedChanges();
}

void TCellar::CheckBrowseMode() {
  if (!Active()) return;
  Table2.CheckBrowseMode();
  Table3.CheckBrowseMode();
  if (Table4.Active()) Table4.CheckBrowseMode();
}

bool TCellar::MayOverwrite() const {
  // Table4's changes are cantina.d's, whose file Table2 knows.
  if ((Table2.HasUnsavedChanges() || Table4.HasUnsavedChanges()) && !talvesco::MayOverwrite(Table2))
    return false;
  return !Table3.HasUnsavedChanges() || talvesco::MayOverwrite(Table3);
}

std::vector<ruduv::TRuduvTable*> TCellar::Tables() {
  if (!Active()) return {};
  // The lots' one store is written once, through whichever of Table2 and its
  // clone has changes to save.
  return {Table2.HasUnsavedChanges() ? &Table2 : &Table4, &Table3};
}

bool TCellar::HasFile(const std::string& path) const {
  return path == Table2.FilePath(Table2.TableName()) || path == Table3.FilePath(Table3.TableName());
}

void TCellar::MarkSaved() {
  Openings.Forget();
  Ties.Forget();
  if (!Active()) return;
  Table2.MarkSaved();
  Table3.MarkSaved();
  Table4.MarkSaved();
}

void TCellar::DiscardChanges() {
  Openings.Forget();
  Ties.Forget();
  if (!Active()) return;
  // Each discard rebuilds its own list; the lots that it brought back show in
  // the other lots' table too.
  const bool cardLots = Table2.HasUnsavedChanges();
  const bool allLots = Table4.HasUnsavedChanges();
  Table2.DiscardChanges();
  Table3.DiscardChanges();
  Table4.DiscardChanges();
  // A table that had changes rebuilt its list while discarding. One that had none must follow the
  // lots the other brought back.
  if (!cardLots) FollowLots(Table2);
  if (!allLots) FollowLots(Table4);
}

void TCellar::FollowLots(ruduv::TRuduvTable& lots) {
  bool& behind = &lots == &Table2 ? table2Behind_ : table4Behind_;
  // The flag merges requests, so several posts before the event loop runs give one rebuild.
  if (behind || !lots.Active()) return;
  behind = true;
  // Queued, so the rebuild runs from the event loop after the current post or delete has returned.
  QMetaObject::invokeMethod(
      &followers_,
      [&lots, &behind] {
        behind = false;
        Guarded([&lots] {
          // The rebuild happens only in browse state, so a record being edited then is not
          // disturbed and the rebuild is skipped.
          if (lots.Active() && lots.State() == ruduv::dsBrowse) lots.RebuildVisibleList(true);
        });
      },
      Qt::QueuedConnection);
}

}  // namespace talvesco
