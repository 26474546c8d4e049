#include "cellar.h"

#include <QFile>

#include "cellar_checks.h"
#include "cellar_tables.h"
#include "lot_texts.h"
#include "write_access.h"

namespace talvesco {
namespace {

bool FileThere(const ruduv::TRuduvTable& table) {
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
    table.OnNeedToSaveChange = [this](ruduv::VEziviRavazez&) {
      if (OnNeedToSaveChange) OnNeedToSaveChange();
    };
    source.setDataSet(&table);
  };
  prepare(Table2, DataSource2, CellarLot(), kCellarTableFile, "VINO;ANNATA");
  prepare(Table3, DataSource3, Tasting(), kTastingsTableFile, "VINO;DATA");
  // Newest first: within one wine's range only DATA differs.
  Table3.setSortOptions({ruduv::vsoDescendSort});
  Table2.BeforePost = [this](ruduv::TDataSet& lot) { CheckLot(lot, ThisYear()); };
  Table3.BeforePost = [](ruduv::TDataSet& tasting) { CheckTasting(tasting); };
}

TCellar::~TCellar() {
  Close();
}

bool TCellar::Open(const std::string& password, bool readOnly) {
  const std::string directory = Table2.FilePath("");
  if (!readOnly) CreateMissingCellarTables(directory, password);
  for (const ruduv::TRuduvTable* table : {&Table2, &Table3})
    if (readOnly && !FileThere(*table)) return false;
  for (ruduv::TRuduvTable* table : {&Table2, &Table3}) {
    table->setPassword(password);
    table->setReadOnly(readOnly);
    try {
      table->Open();
    } catch (...) {
      Close();
      throw;
    }
  }
  return true;
}

bool TCellar::Present() const {
  for (const ruduv::TRuduvTable* table : {&Table2, &Table3})
    if (FileThere(*table)) return true;
  return false;
}

void TCellar::Close() {
  Openings.Forget();
  Ties.Forget();
  Table3.Close();
  Table2.Close();
}

bool TCellar::HasUnsavedChanges() const {
  return Table2.HasUnsavedChanges() || Table3.HasUnsavedChanges();
}

void TCellar::CheckBrowseMode() {
  if (!Active()) return;
  Table2.CheckBrowseMode();
  Table3.CheckBrowseMode();
}

bool TCellar::MayOverwrite() const {
  for (const ruduv::TRuduvTable* table : {&Table2, &Table3})
    if (table->HasUnsavedChanges() && !talvesco::MayOverwrite(*table)) return false;
  return true;
}

std::vector<ruduv::TRuduvTable*> TCellar::Tables() {
  if (!Active()) return {};
  return {&Table2, &Table3};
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
}

void TCellar::DiscardChanges() {
  Openings.Forget();
  Ties.Forget();
  if (!Active()) return;
  Table2.DiscardChanges();
  Table3.DiscardChanges();
}

}  // namespace talvesco
