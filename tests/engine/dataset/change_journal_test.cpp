// The journal of unsaved changes: a table's changes journaled as they are
// made come back on the table file opened again (a crash between), with the
// same records, statuses and count, plain and protected; a save or a discard
// removes the journal, and changes after a save are named as the saved file
// holds the records; a journal written against another version of the file
// still finds its cards by their values and lists those no longer there; an
// edit in progress comes back posted unless it was cancelled.
#include "dataset/change_journal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "dataset/journal_replay.h"
#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "format/file_system.h"
#include "noted_cards.h"
#include "support/scratch_dir.h"
#include "support/store_test_util.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

// Builds the bytes of a table file holding the noted cards with these names, in this order. The
// store's password is set before the save, so the suite's parameter decides whether the file is
// protected: the empty one gives the case named plain.
std::vector<uint8_t> CardFile(std::initializer_list<const char*> names,
                              const std::string& password) {
  TRuduvCursor store;
  Load(TableStream(NotedCards(), NotedCardRows(names)), store);
  store.password = password;
  return Save(store);
}

// The parameter is the table's password. Each test starts with a file of four cards at path_,
// Table1 open on it, and a journal that watches Table1 and writes to journalPath_.
class ChangeJournalTest : public ::testing::TestWithParam<const char*> {
 protected:
  ChangeJournalTest() {
    // The file must exist before Table1 opens it, and the journal is built last, on the table
    // already open.
    ReplaceFile(path_, CardFile({"Barolo", "Soave", "Gavi", "Amarone"}, password_));
    table_ = OpenTable("Table1");
    journal_ = std::make_unique<TChangeJournal>(*table_, journalPath_, path_);
  }
  // The journal is destroyed before the table it was built on. Every password the session
  // remembered is forgotten, so none carries over to the next test. The loop walks a copy because
  // ForgetPassword may change the session's list.
  ~ChangeJournalTest() override {
    journal_.reset();
    table_.reset();
    for (const std::string& password : std::vector(Session().RememberedPasswords()))
      Session().ForgetPassword(password);
  }

  // Every table opens the same file with the same password and is indexed on VINO. Go and the
  // recovered tables find cards by that field.
  std::unique_ptr<TRuduvTable> OpenTable(const char* name) {
    auto table = std::make_unique<TRuduvTable>(name);
    table->setTableName(path_);
    table->setPassword(password_);
    table->setIndexFieldNames("VINO");
    table->Open();
    return table;
  }
  // An ASSERT in a helper returns only from the helper. The test goes on, with the failure
  // recorded.
  void Go(const char* vino) { ASSERT_TRUE(table_->Locate("VINO", Variant(vino), 0)) << vino; }
  // A single posted edit that changes both VINO and NOTE. For example, Change("Soave", "Soave
  // Classico") leaves NOTE as "nota di Soave Classico", so a recovered state shows which cards
  // went through here.
  void Change(const char* vino, const char* newVino) {
    Go(vino);
    table_->Edit();
    table_->FieldByName("VINO").setAsString(newVino);
    table_->FieldByName("NOTE").setAsString(std::string("nota di ") + newVino);
    table_->Post();
  }
  // Only VINO and N (40) are set. NOTE stays null, which NotedState prints as <null>.
  void AppendCard(const char* vino) {
    table_->Append();
    table_->FieldByName("VINO").setAsString(vino);
    table_->FieldByName("N").setAsInteger(40);
    table_->Post();
  }
  void Delete(const char* vino) {
    Go(vino);
    table_->Delete();
  }

  // The process ends without saving; the file is opened again and the
  // journal brought back on it.
  struct Recovered {
    std::unique_ptr<TRuduvTable> table;
    TJournalRecovery recovery;
    TReplayOutcome outcome;
  };
  // Dropping the journal ends its writing without any save, and table_ keeps its unsaved changes,
  // as a process that stopped would. A second table then opens the file on disk, the journal is
  // read against it, and the changes are replayed, with cards matched by VINO.
  Recovered Recover() {
    journal_.reset();
    Recovered recovered;
    recovered.table = OpenTable("Table2");
    recovered.recovery = ReadChangeJournal(journalPath_, *recovered.table, path_);
    recovered.outcome = ReplayJournal(recovered.recovery, *recovered.table, "VINO");
    return recovered;
  }
  // This needs the file on disk to be unchanged since the journal began. Then recovery must see
  // the same version, miss no card, and give the same cards, statuses and pending count as table_.
  void ExpectTheSameAfterRecovery() {
    const std::string state = NotedState(*table_);
    const int pending = table_->PendingChanges();
    const Recovered recovered = Recover();
    EXPECT_EQ(NotedState(*recovered.table), state);
    EXPECT_EQ(recovered.table->PendingChanges(), pending);
    EXPECT_FALSE(recovered.recovery.otherVersion);
    EXPECT_EQ(recovered.outcome.missing, std::vector<std::string>());
  }

  ScopedLocale locale_{"it_IT"};
  ScratchDir dir_;
  const std::string password_ = GetParam();
  // path_ and journalPath_ are built from dir_, which is declared before them and so is made
  // first.
  const std::string path_ = dir_ / "vini.d";
  const std::string journalPath_ = dir_ / ".vini.d.journal";
  std::unique_ptr<TRuduvTable> table_;
  std::unique_ptr<TChangeJournal> journal_;
};

TEST_P(ChangeJournalTest, EveryKindOfChangeComesBack) {
  EXPECT_FALSE(FileExists(journalPath_));  // nothing changed yet
  Change("Soave", "Soave Classico");
  Change("Soave Classico", "Soave Superiore");
  AppendCard("Chianti");
  Delete("Gavi");
  AppendCard("Lambrusco");
  // The card appended just above is deleted again, so the journal must leave no trace of it.
  Delete("Lambrusco");  // never saved: purged
  Change("Chianti", "Chianti Classico");
  Change("Barolo", "Barolo Riserva");
  Go("Barolo Riserva");
  // RevertRecord takes Barolo Riserva back to its saved values. The journal must replay the edit
  // and its take-back together.
  ASSERT_TRUE(table_->RevertRecord());
  Delete("Amarone");
  // The deleted card is found by its first listed value, VINO, and restored through its bookmark.
  for (const VEziviRavazez::TDeletedRecord& deleted : table_->DeletedRecordValues("VINO")) {
    if (deleted.values[0].ToString() == "Amarone") {
      ASSERT_TRUE(table_->RestoreDeletedRecord(deleted.bookmark));
    }
  }
  EXPECT_TRUE(FileExists(journalPath_));
  ExpectTheSameAfterRecovery();
}

TEST_P(ChangeJournalTest, AClonesChangesAreJournaledOnceWithTheTables) {
  TRuduvTable clone("Table4");
  // The clone works on Table1's records, and AlsoObserve makes the journal write the clone's
  // changes too.
  clone.setLoadMode(lmClone);
  clone.setCloneDS(table_.get());
  clone.setIndexFieldNames("VINO");
  clone.Open();
  journal_->AlsoObserve(clone);
  const auto changeInClone = [&clone](const char* vino, const char* newVino) {
    ASSERT_TRUE(clone.Locate("VINO", Variant(vino), 0)) << vino;
    clone.Edit();
    clone.FieldByName("VINO").setAsString(newVino);
    clone.Post();
  };
  Change("Soave", "Soave Classico");
  changeInClone("Gavi", "Gavi di Gavi");
  clone.Append();
  clone.FieldByName("VINO").setAsString("Chianti");
  clone.Post();
  AppendCard("Lambrusco");
  clone.RebuildVisibleList(true);  // as the window does after a post of the other
  changeInClone("Lambrusco", "Lambrusco di Sorbara");  // the table's new card, through the clone
  ASSERT_TRUE(clone.Locate("VINO", Variant("Amarone"), 0));
  clone.Delete();
  // The table rebuilds its list so that it sees the clone's append and delete before its state is
  // captured.
  table_->RebuildVisibleList(true);
  const std::string state = NotedState(*table_);
  clone.Close();
  // Six changes are expected: Soave's edit, Gavi's edit, Chianti's append, Lambrusco's append,
  // Lambrusco's edit through the clone and Amarone's delete.
  const Recovered recovered = Recover();
  // Every change once: made again through one dataset, they count as many.
  EXPECT_EQ(recovered.recovery.changes.size(), size_t{6});
  EXPECT_EQ(NotedState(*recovered.table), state);
  EXPECT_EQ(recovered.outcome.missing, std::vector<std::string>());
}

TEST_P(ChangeJournalTest, TheOwnerHearsEachChangeAtItsRecordAndOnceMade) {
  Change("Soave", "Soave Classico");
  Delete("Gavi");
  for (const VEziviRavazez::TDeletedRecord& deleted : table_->DeletedRecordValues("VINO"))
    ASSERT_TRUE(table_->RestoreDeletedRecord(deleted.bookmark));
  Go("Soave Classico");
  ASSERT_TRUE(table_->RevertRecord());
  // The journal is closed before it is read, and the file is opened in a new table without
  // replaying.
  journal_.reset();
  auto table = OpenTable("Table2");
  const TJournalRecovery recovery = ReadChangeJournal(journalPath_, *table, path_);
  std::vector<std::string> heard;
  TReplayWatch watch;
  // atRecord is heard once the table stands at the change's record, before the change is applied.
  // made is heard after the change is applied. After Gavi's delete the table stands at Soave
  // Classico. The restore that follows is heard only once made, at Gavi.
  watch.atRecord = [&](const TLoggedChange& change) {
    heard.push_back(std::to_string(change.kind) + " at " + table->FieldByName("VINO").AsString());
  };
  watch.made = [&](const TLoggedChange& change) {
    heard.push_back(std::to_string(change.kind) + " made, at " +
                    table->FieldByName("VINO").AsString());
  };
  ReplayJournal(recovery, *table, "VINO", watch);
  const std::vector<std::string> expected = {"0 at Soave",      "0 made, at Soave Classico",
                                             "2 at Gavi",       "2 made, at Soave Classico",
                                             "3 made, at Gavi", "4 at Soave Classico",
                                             "4 made, at Soave"};
  EXPECT_EQ(heard, expected);
}

TEST_P(ChangeJournalTest, NoCardTextIsInTheClearOfAProtectedTablesJournal) {
  Change("Soave", "Soave Classico");
  AppendCard("Lambrusco di Sorbara");
  const std::vector<uint8_t> bytes = ReadWholeFile(journalPath_);
  const std::string text(bytes.begin(), bytes.end());
  // True only when the edited and appended texts are both readable and the untouched Barolo card
  // is absent. This is expected of the plain journal alone.
  const bool found = text.find("Sorbara") != std::string::npos &&
                     text.find("nota di Soave Classico") != std::string::npos &&
                     text.find("Barolo") == std::string::npos;  // an untouched card is not there
  EXPECT_EQ(found, password_.empty());
  if (!password_.empty()) {
    // In a protected journal no card text, and not the password itself, may appear in the clear.
    for (const char* clear : {"Soave", "Lambrusco", "nota", "CORVASINE"})
      EXPECT_EQ(text.find(clear), std::string::npos) << clear;
  }
}

TEST_P(ChangeJournalTest, ASaveOrADiscardRemovesTheJournalAndLaterChangesFollowTheSavedFile) {
  Change("Soave", "Soave Classico");
  // A discard settles every change, so the journal file goes at once.
  table_->DiscardChanges();
  EXPECT_FALSE(FileExists(journalPath_));
  AppendCard("Chianti");
  Delete("Soave");  // before Gavi and Amarone in the file
  table_->SaveToDisk();
  EXPECT_TRUE(FileExists(journalPath_));  // until the save is accepted
  // Only when the save is marked accepted is the journal removed.
  table_->MarkSaved();
  EXPECT_FALSE(FileExists(journalPath_));
  // The store keeps Soave's entry, purged; the saved file has not.
  Change("Amarone", "Amarone Riserva");
  Change("Chianti", "Chianti Classico");
  AppendCard("Dolcetto");
  // The recovered table opens the saved file, which has no Soave. The journal must still name
  // Amarone, Chianti and the new card as that file holds them.
  ExpectTheSameAfterRecovery();
}

TEST_P(ChangeJournalTest, AnotherVersionOfTheFileFindsTheCardsByTheirValues) {
  // Cards without an AutoInc number, which another program's load would give
  // anew.
  std::vector<TFieldDef> fields = NotedCards();
  fields.pop_back();
  // Saves the given rows as the table file, with the suite's password, in place of the current
  // one.
  const auto save = [&](std::vector<std::vector<Variant>> rows) {
    TRuduvCursor store;
    Load(TableStream(fields, rows), store);
    store.password = password_;
    ReplaceFile(path_, Save(store));
  };
  std::vector<std::vector<Variant>> rows = NotedCardRows({"Barolo", "Soave", "Gavi", "Amarone"});
  // The journal and table are rebuilt on a file whose cards have no AutoInc number, before any
  // change is made.
  journal_.reset();
  table_.reset();
  save(rows);
  table_ = OpenTable("Table1");
  journal_ = std::make_unique<TChangeJournal>(*table_, journalPath_, path_);
  Change("Gavi", "Gavi di Gavi");
  Change("Amarone", "Amarone Riserva");
  Delete("Soave");
  AppendCard("Chianti");
  // Another program saved the file meanwhile: Barolo gone, Gavi changed.
  rows.erase(rows.begin());
  rows[1][0] = Variant("Gavi rosso");
  save(rows);
  Recovered recovered = Recover();
  EXPECT_TRUE(recovered.recovery.otherVersion);
  EXPECT_EQ(recovered.recovery.changes.size(), 4u);
  // Of the four journaled changes, three are applied: Amarone's edit, Soave's delete and Chianti's
  // append. Gavi's edit is reported missing.
  EXPECT_EQ(recovered.outcome.applied, 3);
  EXPECT_EQ(recovered.outcome.missing, std::vector<std::string>{"Gavi"});
  EXPECT_EQ(NotedState(*recovered.table),
            "Soave/nota Soave/2:3 Gavi rosso/nota Gavi/3:0 "
            "Amarone Riserva/nota di Amarone Riserva/4:1 Chianti/<null>/40:2 ");
}

TEST_P(ChangeJournalTest, AnEditInProgressComesBackPostedUnlessCancelled) {
  Change("Soave", "Soave Classico");
  Go("Gavi");
  table_->Edit();
  table_->FieldByName("VINO").setAsString("Gavi di Gavi");
  // The edit is not posted yet. It is journaled as in progress, with its current values.
  journal_->LogEditInProgress(*table_->EditInProgress());
  EXPECT_TRUE(journal_->EditInProgressLogged());
  {
    Recovered recovered = Recover();
    // Two changes come back: Soave's posted edit, and Gavi's edit in progress, which comes back
    // posted.
    EXPECT_EQ(recovered.recovery.changes.size(), 2u);
    EXPECT_EQ(NotedState(*recovered.table),
              "Barolo/nota Barolo/1:0 Soave Classico/nota di Soave Classico/2:1 "
              "Gavi di Gavi/nota Gavi/3:1 Amarone/nota Amarone/4:0 ");
  }
  // Cancelled, then a new card begun: only the new card comes back.
  journal_ = std::make_unique<TChangeJournal>(*table_, journalPath_ + "2", path_);
  table_->Cancel();
  journal_->LogEditEnded();
  table_->Append();
  table_->FieldByName("VINO").setAsString("Ciro");
  journal_->LogEditInProgress(*table_->EditInProgress());
  table_->Cancel();
  // Each edit in progress is ended by a cancel, so none stays logged and the second journal reads
  // back empty.
  journal_->LogEditEnded();
  EXPECT_FALSE(journal_->EditInProgressLogged());
  journal_.reset();
  std::unique_ptr<TRuduvTable> other = OpenTable("Table3");
  EXPECT_EQ(ReadChangeJournal(journalPath_ + "2", *other, path_).changes.size(), 0u);
}

TEST_P(ChangeJournalTest, AJournalOfATableWithOtherFieldsIsRefused) {
  Change("Soave", "Soave Classico");
  journal_.reset();
  table_.reset();
  TRuduvCursor store;
  // The file now has a single VINO field, not the noted cards' fields the journal was written for.
  Load(TableStream({{"VINO", TDataType::String, 20}}, {{Variant("Soave")}}), store);
  store.password = password_;
  ReplaceFile(path_, Save(store));
  std::unique_ptr<TRuduvTable> other = OpenTable("Table2");
  try {
    ReadChangeJournal(journalPath_, *other, path_);
    ADD_FAILURE() << "the journal was read";
  } catch (const EJournalError& error) {
    // Reading refuses the journal with the fault for other fields, not with a partial replay.
    EXPECT_EQ(error.Fault(), EJournalError::TFault::OtherFields);
  }
}

// Fails the flushes while `failing` is set.
class FailingSyncs : public TFileSystem {
 public:
  // Installs itself as the file system for its lifetime and clears that at destruction. While
  // failing is false, DataSync passes through to the base.
  FailingSyncs() { SetFileSystem(this); }
  ~FailingSyncs() override { SetFileSystem(nullptr); }
  int DataSync(int fd) override {
    if (!failing) return TFileSystem::DataSync(fd);
    errno = EIO;
    return -1;
  }
  bool failing = false;
};

TEST_P(ChangeJournalTest, AFailedWriteIsToldOnceAndItsChangeWrittenWithTheNext) {
  std::vector<std::string> told;
  journal_->OnWriteFailure = [&](const std::string& message) { told.push_back(message); };
  FailingSyncs disk;
  // This change is written while flushes still succeed.
  Change("Soave", "Soave Classico");
  disk.failing = true;
  Change("Gavi", "Gavi di Gavi");
  Change("Barolo", "Barolo Riserva");
  // Both failed writes are told in one message: the journal's path and the text for EIO.
  EXPECT_EQ(told, std::vector<std::string>{journalPath_ + ": Input/output error"});
  EXPECT_TRUE(journal_->Failed());
  disk.failing = false;
  // The next write succeeds, carries the changes that failed with it, and clears Failed, so
  // recovery gives every change.
  Delete("Amarone");
  EXPECT_FALSE(journal_->Failed());
  ExpectTheSameAfterRecovery();
}

INSTANTIATE_TEST_SUITE_P(PlainAndProtected, ChangeJournalTest, ::testing::Values("", "CORVASINE"),
                         [](const auto& param) {
                           // Names each instance of the suite for its password: the empty one
                           // plain, the other protected.
                           return std::string(param.param).empty() ? "plain" : "protected";
                         });

}  // namespace
}  // namespace ruduv::testing
