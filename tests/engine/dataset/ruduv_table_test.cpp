// TRuduvTable: load modes, the table file's path, saving with its options,
// passwords and clones.
#include "dataset/ruduv_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "base/errors.h"
#include "dataset/database.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "support/raised_text.h"
#include "support/scratch_dir.h"
#include "support/store_test_util.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

std::vector<TFieldDef> Wines() {
  // A string VINO and a memo NOTE; the memo gives every file a field that is not fixed-size.
  return {{"VINO", TDataType::String, 20}, {"NOTE", TDataType::Memo}};
}

std::vector<uint8_t> WineFile(std::initializer_list<const char*> names,
                              const std::string& password = "") {
  // Every row gets NOTE "nota"; only the VINO values differ between files.
  std::vector<std::vector<Variant>> rows;
  for (const char* name : names) rows.push_back({Variant(name), Variant("nota")});
  // Without a password the plain stream is the file. With one, the stream is loaded into a cursor,
  // given the password and saved again, which makes it a protected file.
  if (password.empty()) return TableStream(Wines(), rows);
  TRuduvCursor store;
  Load(TableStream(Wines(), rows), store);
  store.password = password;
  return Save(store);
}

// "S:" or "P:" for a plain or protected file, then its VINO values in order.
std::string FileContent(const std::string& path, const std::string& password = "") {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  TRuduvCursor store;
  const LoadResult result = Load(bytes, store, {password});
  // On a failed load the error text is returned, so an expectation such as "S: Barolo" fails
  // showing why the file could not be read.
  if (!result.ok) return result.error;
  // The fifth byte of the file is taken as the kind letter. The names that follow are in the
  // stored order of the entries, not in any table's view order, which is why the sort tests read
  // the file with this function.
  std::string out(1, static_cast<char>(bytes[4]));
  out += ':';
  for (TRecordEntry* entry : store.Entries()) {
    out += ' ';
    out += Values(store, entry->data).Text("VINO");
  }
  return out;
}

std::string ViewNames(VEziviRavazez& table) {
  std::string out;
  const TRuduvField& vino = *table.Store()->DescriptorByName("VINO");
  // Walks the table's visible list and reads VINO straight from each entry's raw data at the
  // field's offset, as a NUL-terminated string, without moving the table's current record.
  for (const TRecordEntry* entry : table.VisibleList())
    out.append(" ").append(reinterpret_cast<const char*>(entry->data + vino.offset));
  return out;
}

class RuduvTableTest : public ::testing::Test {
 protected:
  ~RuduvTableTest() override {
    // The session is shared by all tests, and one test checks its exact list, so every password
    // remembered here is forgotten. The loop walks a copy, so ForgetPassword changing the
    // session's list cannot disturb it.
    for (const std::string& password : std::vector(Session().RememberedPasswords()))
      Session().ForgetPassword(password);
  }

  // A table on dir/name through a database, as the program opens its table.
  std::unique_ptr<TRuduvTable> FileTable(const std::string& name = "vini.d") {
    // The table is returned unopened; a plain name is resolved against the database's path, while
    // a full path is kept.
    auto table = std::make_unique<TRuduvTable>("Table1");
    table->setDatabase(&database_);
    table->setTableName(name);
    return table;
  }

  ScopedLocale locale_{"it_IT"};
  ScriptedDialogs dialogs_;
  ScratchDir dir_;
  TRuduvDatabase database_{"Database1"};
};

TEST_F(RuduvTableTest, FileModeOpensEditsAndSavesInTheDatabaseDirectory) {
  database_.setDatabasePath(dir_.path());  // the separator is appended
  // Four runs, with and without a password and with and without a backup; each run rewrites the
  // file and removes any backup left by the run before.
  for (const std::string password : {"", "CORVASINE"}) {
    for (const bool backup : {false, true}) {
      SCOPED_TRACE(password + (backup ? " with backup" : ""));
      const std::string path = dir_ / "vini.d";
      const std::string backupPath = dir_ / "vini.~d";
      std::filesystem::remove(backupPath);
      ReplaceFile(path, WineFile({"Barolo", "Soave"}, password));
      const std::vector<uint8_t> before = ReadWholeFile(path);

      auto table = FileTable();
      table->setPassword(password);
      if (backup) table->setSaveOptions({savAutoBackup});
      table->Open();
      table->Edit();
      table->FieldByName("VINO").setAsString("Barolo Riserva");
      table->SaveToDisk();  // posts first
      // SaveToDisk posted the pending edit, so the table is back in browse state.
      EXPECT_EQ(table->State(), dsBrowse);
      const std::string kind = password.empty() ? "S:" : "P:";
      EXPECT_EQ(FileContent(path, password), kind + " Barolo Riserva Soave");
      EXPECT_EQ(std::filesystem::exists(backupPath), backup);
      if (backup) {
        // The backup holds the bytes the file had before this save.
        EXPECT_EQ(ReadWholeFile(backupPath), before);
      }
      // Saving leaves the changes to MarkSaved.
      EXPECT_EQ(table->PendingChanges(), 1);
      EXPECT_EQ(table->UpdateStatus(), usModified);
      table->MarkSaved();
      EXPECT_EQ(table->UpdateStatus(), usUnmodified);

      // A second save keeps the file as it was before it as the backup.
      const std::vector<uint8_t> first = ReadWholeFile(path);
      table->Append();
      table->FieldByName("VINO").setAsString("Gavi");
      table->Post();
      table->SaveToDisk();
      EXPECT_EQ(FileContent(path, password), kind + " Barolo Riserva Soave Gavi");
      if (backup) {
        EXPECT_EQ(ReadWholeFile(backupPath), first);
      }
      table->MarkSaved();
      table->Close();
      table->Open();  // reads it back
      EXPECT_EQ(ViewNames(*table), " Barolo Riserva Soave Gavi");
      // The reopened table reports the password it was opened with.
      EXPECT_EQ(table->Password(), password);
    }
  }
  // No temporary file is left behind.
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"vini.d", "vini.~d"}));
}

TEST_F(RuduvTableTest, SavingWritesOnlyATableFileWithChanges) {
  database_.setDatabasePath(dir_.path());
  ReplaceFile(dir_ / "vini.d", WineFile({"Barolo"}));
  auto table = FileTable();
  table->setSaveOptions({savAutoBackup});
  table->Open();
  table->SaveToDisk();  // no changes: no file touched, no backup
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"vini.d"});

  // Tables of the clear and stream modes have no file: a save only posts.
  TRuduvTable clear("Clear");
  clear.FieldDefs().Add("VINO", TDataType::String, 20);
  TMemoryStream stream(WineFile({"Soave"}));
  TRuduvTable streamed("Streamed");
  streamed.setLoadMode(lmStream);
  streamed.setLoadingStream(&stream);
  for (TRuduvTable* other : {&clear, &streamed}) {
    SCOPED_TRACE(other->Name());
    other->Open();
    other->Append();
    other->FieldByName("VINO").setAsString("Gavi");
    other->SaveToDisk();
    EXPECT_EQ(other->State(), dsBrowse);
    // The appended record stays usInserted, because nothing marks it saved.
    EXPECT_EQ(other->UpdateStatus(), usInserted);
  }
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"vini.d"});
}

TEST_F(RuduvTableTest, LoadModesAndTheirErrors) {
  TRuduvTable table("Table1");
  // A table with no name, stream or clone source starts in the clear mode, and opening it without
  // field definitions fails.
  EXPECT_EQ(table.LoadMode(), lmClear);
  EXPECT_EQ(RaisedText([&] { table.Open(); }),
            "Table1: Error creating table (no field descriptions)");
  table.FieldDefs().Add("VINO", TDataType::String, 50);
  table.FieldDefs().Add("ANNO", TDataType::Word);
  // StoreDefs reports true in the clear mode; after the switch to file mode it reports false.
  EXPECT_TRUE(table.StoreDefs());
  table.Open();
  EXPECT_EQ(table.RecordCount(), 0);
  // A Word definition is reported as SmallInt by the field.
  EXPECT_EQ(table.FieldByName("ANNO").DataType(), TDataType::SmallInt);
  EXPECT_EQ(table.Store()->FieldAt(0)->type, TFieldType::String);

  table.setTableName(dir_ / "manca.d");  // closes, and reads a file from now on
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.LoadMode(), lmFile);
  EXPECT_EQ(RaisedText([&] { table.Open(); }), "Table1: Error opening file " + (dir_ / "manca.d"));
  // A failed open leaves the table without a store.
  EXPECT_EQ(table.Store(), nullptr);
  table.FieldDefs().Add("N", TDataType::Integer);
  EXPECT_FALSE(table.StoreDefs());
  // An empty name takes the table back to the clear mode.
  table.setTableName("");
  EXPECT_EQ(table.LoadMode(), lmClear);

  // A protected file that no password opens: closed, without a store.
  ReplaceFile(dir_ / "chiuso.d", WineFile({"Barolo"}, "CORVASINE"));
  table.setTableName(dir_ / "chiuso.d");
  // With a wrong password the open fails, and the table stays closed and without a store.
  table.setPassword("sbagliata");
  EXPECT_EQ(RaisedText([&] { table.Open(); }),
            "Table1: Error opening table: Invalid password. Table cannot be open");
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.Store(), nullptr);

  // A stream is read from where it stands and left there.
  table.setLoadMode(lmStream);
  EXPECT_EQ(RaisedText([&] { table.Open(); }), "Table1: Loading stream is not assigned");
  std::vector<uint8_t> bytes = {'x', 'y'};
  const std::vector<uint8_t> file = WineFile({"Soave", "Gavi"});
  bytes.insert(bytes.end(), file.begin(), file.end());
  TMemoryStream stream(bytes);
  // The stream starts with two bytes that are not part of the file; seeking past them before
  // opening shows that the load starts at the current position and ends at the stream's end.
  stream.Seek(2);
  table.setLoadingStream(&stream);
  table.Open();
  EXPECT_EQ(ViewNames(table), " Soave Gavi");
  EXPECT_EQ(stream.Position(), stream.Size());

  TRuduvTable clone("Clone");
  // Giving a clone source switches to the clone mode; cloning a closed source fails on open, and
  // clearing the source returns to the clear mode.
  clone.setCloneDS(&table);
  EXPECT_EQ(clone.LoadMode(), lmClone);
  table.Close();
  EXPECT_EQ(RaisedText([&] { clone.Open(); }), "Clone: Cloned table is not active!");
  clone.setCloneDS(nullptr);
  EXPECT_EQ(clone.LoadMode(), lmClear);
  EXPECT_EQ(table.Version(), "Ruduv 4.6");
}

// A sound file too large for the memory there is: the table says so, with its
// file, and stays closed without a store.
TEST_F(RuduvTableTest, RunningOutOfMemoryWhileReadingIsReportedAsThat) {
  ReplaceFile(dir_ / "vini.d", WineFile({"Barolo", "Soave"}));
  database_.setDatabasePath(dir_.path());
  std::unique_ptr<TRuduvTable> table = FileTable();
  // Throwing std::bad_alloc from the progress callback at 50 per cent makes the read run out of
  // memory partway through.
  table->OnCallback = [](VEziviRavazez&, int percent) {
    if (percent == 50) throw std::bad_alloc();
  };
  EXPECT_EQ(RaisedText([&] { table->Open(); }),
            "Table1: Not enough memory to read table " + (dir_ / "vini.d"));
  EXPECT_FALSE(table->Active());
  EXPECT_EQ(table->Store(), nullptr);
}

TEST_F(RuduvTableTest, TheFilePathComesFromTheDatabase) {
  TRuduvTable table("Table1");
  table.setTableName("/altrove/vini.d");
  EXPECT_EQ(table.FilePath(table.TableName()), "/altrove/vini.d");
  TRuduvDatabase empty("Empty");
  // A database without a path keeps the full name. One with a path reduces the name to the file
  // name, and FilePath joins them again.
  table.setDatabase(&empty);  // no path: the name is kept whole
  EXPECT_EQ(table.TableName(), "/altrove/vini.d");
  database_.setDatabasePath(dir_.path());
  table.setDatabase(&database_);
  EXPECT_EQ(table.TableName(), "vini.d");
  EXPECT_EQ(table.FilePath(table.TableName()), dir_.path() + "/vini.d");
  // BackupPath replaces the extension with ".~d", or adds it when there is none; for "/a.b/vini"
  // the dot in the directory is not taken as an extension.
  EXPECT_EQ(TRuduvTable::BackupPath("/a.b/vini.d"), "/a.b/vini.~d");
  EXPECT_EQ(TRuduvTable::BackupPath("/a.b/vini"), "/a.b/vini.~d");
}

TEST_F(RuduvTableTest, ThePasswordIsRememberedAndSavedWith) {
  ReplaceFile(dir_ / "vini.d", WineFile({"Barolo"}, "CORVASINE"));
  auto table = FileTable(dir_ / "vini.d");
  table->setPassword("CORVASINE");
  // The session remembers the password as soon as it is set, even before the table is opened.
  EXPECT_EQ(Session().RememberedPasswords(), std::vector<std::string>{"CORVASINE"});
  table->Open();
  int told = 0;
  table->OnNeedToSaveChange = [&](VEziviRavazez&) { ++told; };
  table->setPassword("NUOVA");  // a change to save, told to no one
  // The new password counts as a pending change, yet neither the OnNeedToSaveChange handler nor
  // the database's changed list hears of it.
  EXPECT_EQ(table->PendingChanges(), 1);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(database_.ChangedDatasets().size(), 0u);
  table->SaveToDisk();
  EXPECT_EQ(FileContent(dir_ / "vini.d", "NUOVA"), "P: Barolo");
  table->MarkSaved();

  table->setPassword("");  // forgotten, and saved unprotected
  // Neither "NUOVA" nor the empty password has been added to the session's list.
  EXPECT_EQ(Session().RememberedPasswords(), std::vector<std::string>{"CORVASINE"});
  table->SaveToDisk();
  EXPECT_EQ(FileContent(dir_ / "vini.d"), "S: Barolo");

  // The password that opened the table is the one it reports.
  ReplaceFile(dir_ / "vini.d", WineFile({"Barolo"}, "CORVASINE"));
  table->Close();
  table->Open();
  // The table's own password was set empty, yet after reopening the protected file it reports
  // CORVASINE.
  EXPECT_EQ(table->Password(), "CORVASINE");
}

TEST_F(RuduvTableTest, SaveOptionsSortAndSlowMode) {
  database_.setDatabasePath(dir_.path());
  ReplaceFile(dir_ / "vini.d", WineFile({"soave", "Barolo", "gavi", "Arneis"}));
  auto table = FileTable();
  table->setSaveOptions({savSortOnIndex});
  table->Open();
  table->Edit();
  // An edit and post with no new value gives the table a pending change. No MarkSaved follows in
  // this test, so that change stays pending, and the later saves write the file.
  table->Post();
  table->SaveToDisk();  // no index: the order stays
  EXPECT_EQ(FileContent(dir_ / "vini.d"), "S: soave Barolo gavi Arneis");
  table->setIndexFieldNames("VINO");
  // With an index on VINO the save writes the records sorted case-insensitively; the existing
  // comment below says the order is ascending despite vsoDescendSort.
  table->setSortOptions({vsoCaseInsensitive, vsoDescendSort});
  table->SaveToDisk();  // ascending, case-insensitive
  EXPECT_EQ(FileContent(dir_ / "vini.d"), "S: Arneis Barolo gavi soave");
  const std::vector<uint8_t> fast = ReadWholeFile(dir_ / "vini.d");

  table->setSaveOptions({savSlowMode});
  table->SaveToDisk();
  EXPECT_EQ(ReadWholeFile(dir_ / "vini.d"), fast);  // piece by piece, the same bytes
  table->setPassword("CORVASINE");
  // The slow mode also writes protected files, as reading this one back with its password shows.
  table->SaveToDisk();
  EXPECT_EQ(FileContent(dir_ / "vini.d", "CORVASINE"), "P: Arneis Barolo gavi soave");
}

TEST_F(RuduvTableTest, ProgressOfASaveGoesToOnCallback) {
  // 300 rows make the save report progress at more than one step; these rows fill only VINO.
  std::vector<std::vector<Variant>> rows(300, {Variant("Barolo")});
  ReplaceFile(dir_ / "vini.d", TableStream(Wines(), rows));
  auto table = FileTable(dir_ / "vini.d");
  std::vector<int> percents;
  table->OnCallback = [&](VEziviRavazez&, int percent) { percents.push_back(percent); };
  table->Open();
  // Reports from the open itself are cleared, so only the save's progress is checked: never
  // decreasing, and ending at 100.
  percents.clear();
  table->Edit();
  table->Post();
  table->SaveToDisk();
  ASSERT_FALSE(percents.empty());
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
}

TEST_F(RuduvTableTest, RefreshSavesPendingChangesBeforeReloading) {
  ReplaceFile(dir_ / "vini.d", WineFile({"Barolo", "Soave"}));
  auto table = FileTable(dir_ / "vini.d");
  table->Open();
  table->Last();
  table->Delete();
  // Refresh first writes the pending deletion to the file, then reloads from it.
  table->Refresh();
  EXPECT_EQ(FileContent(dir_ / "vini.d"), "S: Barolo");
  EXPECT_EQ(ViewNames(*table), " Barolo");
  EXPECT_EQ(table->PendingChanges(), 1);  // the count is left as it was
}

TEST_F(RuduvTableTest, RefreshReturnsToTheRecordOfTheSameUniqueValues) {
  ReplaceFile(dir_ / "vini.d", WineFile({"Barolo", "Soave", "Gavi"}));
  auto table = FileTable(dir_ / "vini.d");
  // With VINO as the unique field, Refresh looks up the record that has the same VINO as the
  // current one, "Arneis", which the rebuilt index now puts first.
  table->setUniqueFieldNames("VINO");
  table->setIndexFieldNames("VINO");
  table->Open();
  table->Last();  // Soave
  table->Edit();
  table->FieldByName("VINO").setAsString("Arneis");
  table->Post();  // stays last until the list is rebuilt
  table->Refresh();
  // The file keeps the stored order, with the edited record in place of Soave.
  EXPECT_EQ(FileContent(dir_ / "vini.d"), "S: Barolo Arneis Gavi");
  EXPECT_EQ(ViewNames(*table), " Arneis Barolo Gavi");
  EXPECT_EQ(table->FieldByName("VINO").AsString(), "Arneis");
}

TEST_F(RuduvTableTest, ClonesShareTheSourcesStore) {
  database_.setDatabasePath(dir_.path());
  ReplaceFile(dir_ / "vini.d", WineFile({"Barolo", "Soave"}));
  auto source = FileTable();
  source->Open();
  auto clone = std::make_unique<TRuduvTable>("Clone");
  clone->setDatabase(&database_);
  clone->setCloneDS(source.get());
  clone->Open();
  // The clone shares the very store of its source and is listed among the source's open clones.
  EXPECT_EQ(clone->Store(), source->Store());
  EXPECT_EQ(source->OpenClones(), std::vector<VEziviRavazez*>{clone.get()});
  EXPECT_EQ(RaisedText([&] { source->Close(); }),
            "Table1: Cloned tables are not closed before source dataset is closed!");
  EXPECT_EQ(RaisedText([&] { source->Refresh(); }),
            "Table1: Cloned tables are not closed before source dataset is closed!");
  // While a clone is open, Close and Refresh of the source both raise, and the source stays
  // active.
  EXPECT_TRUE(source->Active());

  // A clone saves its source's file, and the source's view follows.
  clone->Append();
  clone->FieldByName("VINO").setAsString("Gavi");
  clone->Post();
  // A record posted through the clone is not in the source's view until the clone saves.
  EXPECT_EQ(ViewNames(*source), " Barolo Soave");
  clone->SaveToDisk();
  EXPECT_EQ(FileContent(dir_ / "vini.d"), "S: Barolo Soave Gavi");
  EXPECT_EQ(ViewNames(*source), " Barolo Soave Gavi");
  source->Edit();  // the source's own change puts it on the database's list
  source->Post();
  clone->DiscardChanges();  // which the clone's discard clears, with the store's changes
  EXPECT_TRUE(database_.ChangedDatasets().empty());
  // The discarded new record is gone from the source's view too.
  EXPECT_EQ(ViewNames(*source), " Barolo Soave");
  source->Last();
  EXPECT_EQ(source->FieldByName("VINO").AsString(), "Soave");

  // A record deleted through the clone cannot be edited through the source.
  clone->First();
  clone->Delete();
  source->First();
  try {
    // Edit may raise EAbort here; either way the source must stay in browse state.
    source->Edit();
  } catch (const EAbort&) {
  }
  EXPECT_EQ(source->State(), dsBrowse);

  clone->Close();
  EXPECT_TRUE(source->OpenClones().empty());
  // Closing the clone removes it from the source's list and drops its store; it is reopened so
  // that destroying the source has an open clone to close.
  EXPECT_EQ(clone->Store(), nullptr);
  clone->Open();
  // Destroying the source closes its clones first; they fall back to lmClear.
  source.reset();
  EXPECT_FALSE(clone->Active());
  EXPECT_EQ(clone->CloneDS(), nullptr);
  EXPECT_EQ(clone->LoadMode(), lmClear);
}

TEST_F(RuduvTableTest, ADestroyedDatabaseClosesItsTables) {
  database_.setDatabasePath(dir_.path());
  ReplaceFile(dir_ / "vini.d", WineFile({"Barolo"}));
  auto database = std::make_unique<TRuduvDatabase>("Altro");
  database->setDatabasePath(dir_.path());
  TRuduvTable table("Table1");
  // The table uses a second database, not the fixture's, so that this database can be destroyed
  // while the table is open.
  table.setDatabase(database.get());
  table.setTableName("vini.d");
  table.Open();
  database.reset();
  // Destroying the database closed the table and cleared its Database pointer.
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.Database(), nullptr);
}

}  // namespace
}  // namespace ruduv::testing
