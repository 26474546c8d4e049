// The journal against a crash: a forked child makes random changes to a table
// (edits, new cards, deletions, restorations, take-backs, edits left in
// progress and cancelled) with its journal, saying after each one that it is
// journaled, and is killed with SIGKILL at a random moment. The table file
// opened again with the journal brought back must hold the state after the
// last change the child said was journaled, or after the one it was making
// (journaled but not said yet); an edit in progress comes back posted. Plain
// and protected tables.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dataset/change_journal.h"
#include "dataset/journal_replay.h"
#include "dataset/ruduv_table.h"
#include "dataset/session.h"
#include "format/file_io.h"
#include "noted_cards.h"
#include "support/scratch_dir.h"
#include "support/store_test_util.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

constexpr int kSteps = 400;

std::string StoreState(VEziviRavazez& table) {
  return NotedState(table) + "#" + std::to_string(table.PendingChanges());
}

// One random change, the same for the same generator and table.
void Step(TRuduvTable& table, TChangeJournal* journal, std::mt19937& random) {
  const auto pick = [&](int count) {
    return static_cast<int>(random() % static_cast<unsigned>(count));
  };
  const std::string text = "v" + std::to_string(random() % 1000);
  const bool editing = table.State() == dsEdit || table.State() == dsInsert;
  const int count = table.RecordCount();
  switch (pick(7)) {
    case 0:  // an edit, posted
    case 1:
      if (count == 0) return;
      table.setRecNo(1 + pick(count));
      table.Edit();
      table.FieldByName("VINO").setAsString(text);
      table.FieldByName("NOTE").setAsString("nota " + text);
      table.Post();
      return;
    case 2:  // a new card
      table.Append();
      table.FieldByName("VINO").setAsString(text);
      table.Post();
      return;
    case 3:  // a deletion
      if (count == 0) return;
      table.setRecNo(1 + pick(count));
      table.Delete();
      return;
    case 4: {  // a restoration or a take-back
      const std::vector<VEziviRavazez::TDeletedRecord> deleted = table.DeletedRecordValues("VINO");
      if (!deleted.empty() && pick(2) == 0) {
        table.RestoreDeletedRecord(
            deleted[static_cast<size_t>(pick(static_cast<int>(deleted.size())))].bookmark);
      } else if (count > 0) {
        table.setRecNo(1 + pick(count));
        table.RevertRecord();
      }
      return;
    }
    case 5:  // an edit left in progress, journaled as the window does
      if (editing || count == 0) return;
      table.setRecNo(1 + pick(count));
      table.Edit();
      table.FieldByName("VINO").setAsString(text);
      if (journal != nullptr) journal->LogEditInProgress(*table.EditInProgress());
      return;
    case 6:  // the edit in progress cancelled
      if (!editing) return;
      table.Cancel();
      if (journal != nullptr) journal->LogEditEnded();
      return;
  }
}

class JournalCrashTest : public ::testing::TestWithParam<const char*> {
 protected:
  ~JournalCrashTest() override {
    for (const std::string& password : std::vector(Session().RememberedPasswords()))
      Session().ForgetPassword(password);
  }

  std::unique_ptr<TRuduvTable> OpenTable() const {
    auto table = std::make_unique<TRuduvTable>("Table1");
    table->setTableName(path_);
    table->setPassword(password_);
    table->setIndexFieldNames("VINO");
    table->Open();
    return table;
  }

  // The state after `steps` steps of the run of `seed`, an edit left in
  // progress posted.
  std::string ExpectedAfter(unsigned seed, int steps) const {
    std::unique_ptr<TRuduvTable> table = OpenTable();
    std::mt19937 random(seed);
    for (int k = 0; k < steps; ++k) Step(*table, nullptr, random);
    if (table->State() == dsEdit || table->State() == dsInsert) table->Post();
    return StoreState(*table);
  }

  // The child: the steps of `seed`, each said on `out` once journaled.
  [[noreturn]] void Child(unsigned seed, int out) const {
    std::unique_ptr<TRuduvTable> table = OpenTable();
    TChangeJournal journal(*table, journal_, path_);
    std::mt19937 random(seed);
    for (int k = 1; k <= kSteps; ++k) {
      Step(*table, &journal, random);
      if (journal.Failed() || ::write(out, "+", 1) != 1) ::_exit(3);
    }
    ::_exit(0);
  }

  ScopedLocale locale_{"it_IT"};
  ScratchDir dir_;
  const std::string password_ = GetParam();
  const std::string path_ = dir_ / "vini.d";
  const std::string journal_ = dir_ / ".vini.d.journal";
};

TEST_P(JournalCrashTest, AKilledWriterLosesNoJournaledChange) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 12; ++round) {
    const unsigned seed = random();
    SCOPED_TRACE("seed " + std::to_string(seed));
    {
      TRuduvCursor store;
      Load(TableStream(NotedCards(), NotedCardRows({"Barolo", "Soave", "Gavi", "Amarone", "Arneis",
                                                    "Dolcetto", "Grignolino", "Freisa"})),
           store);
      store.password = password_;
      ReplaceFile(path_, Save(store));
    }
    ::unlink(journal_.c_str());
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      Child(seed, pipe[1]);
    }
    ::close(pipe[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    int said = 0;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
      said += static_cast<int>(got);
    ::close(pipe[0]);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the child's journal failed";

    std::unique_ptr<TRuduvTable> table = OpenTable();
    if (FileExists(journal_)) {
      const TJournalRecovery recovery = ReadChangeJournal(journal_, *table, path_);
      EXPECT_FALSE(recovery.otherVersion);
      const TReplayOutcome outcome = ReplayJournal(recovery, *table, "VINO");
      EXPECT_EQ(outcome.missing, std::vector<std::string>());
    }
    const std::string recovered = StoreState(*table);
    table.reset();
    const std::string last = ExpectedAfter(seed, said);
    if (recovered != last && said < kSteps) {
      EXPECT_EQ(recovered, ExpectedAfter(seed, said + 1))
          << "or, after " << said << " steps, " << last;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndProtected, JournalCrashTest, ::testing::Values("", "CORVASINE"),
                         [](const auto& param) {
                           return std::string(param.param).empty() ? "plain" : "protected";
                         });

}  // namespace
}  // namespace ruduv::testing
