// TStoreSharing: datasets sharing one record store in a tree of clones (a
// source, its clone, the clone's clone), each with its own visible list.
#include "dataset/store_sharing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataset/ruduv_table.h"
#include "noted_cards.h"
#include "support/raised_text.h"
#include "support/test_support.h"
#include "table_streams.h"

namespace ruduv::testing {
namespace {

// Walks from First to Eof, so it leaves the cursor past the last record. Callers that check the
// current record afterwards move it again first.
std::string Names(VEziviRavazez& table) {
  std::string names;
  table.First();
  for (; !table.Eof(); table.Next()) names += table.FieldByName("VINO").AsString() + " ";
  return names;
}

class StoreSharing : public ::testing::Test {
 protected:
  // Each clone opens after the dataset it clones, since setCloneDS points it at that dataset's
  // store.
  StoreSharing() {
    source_->setLoadingStream(&stream_);
    source_->setLoadMode(lmStream);
    source_->Open();
    clone_->setCloneDS(source_.get());
    clone_->Open();
    cloneOfClone_->setCloneDS(clone_.get());
    cloneOfClone_->Open();
  }

  ScopedLocale locale_;
  TMemoryStream stream_{TableStream(NotedCards(), NotedCardRows({"Barolo", "Soave", "Gavi"}))};
  // Held in unique_ptr so a test can destroy the source while its clones live on.
  std::unique_ptr<TRuduvTable> source_ = std::make_unique<TRuduvTable>("Source");
  std::unique_ptr<TRuduvTable> clone_ = std::make_unique<TRuduvTable>("Clone");
  std::unique_ptr<TRuduvTable> cloneOfClone_ = std::make_unique<TRuduvTable>("CloneOfClone");
};

TEST_F(StoreSharing, OneStoreForTheWholeTree) {
  EXPECT_EQ(clone_->Store(), source_->Store());
  EXPECT_EQ(cloneOfClone_->Store(), source_->Store());
  // OpenClones lists only direct clones, not the clone's clone.
  EXPECT_EQ(source_->OpenClones(), std::vector<VEziviRavazez*>{clone_.get()});
  EXPECT_EQ(clone_->OpenClones(), std::vector<VEziviRavazez*>{cloneOfClone_.get()});
  // A sharer with open clones keeps its store.
  EXPECT_EQ(RaisedText([&] { clone_->Close(); }),
            "Clone: Cloned tables are not closed before source dataset is closed!");
  cloneOfClone_->Close();
  // A closed clone gives up the shared store, while the owner keeps it after all its clones close.
  EXPECT_EQ(cloneOfClone_->Store(), nullptr);
  EXPECT_TRUE(clone_->OpenClones().empty());
  clone_->Close();
  EXPECT_TRUE(source_->OpenClones().empty());
  EXPECT_NE(source_->Store(), nullptr);  // the owner keeps it
}

TEST_F(StoreSharing, PurgedRecordsLeaveEverySharersList) {
  std::vector<TRuduvTable*> tables = {source_.get(), clone_.get(), cloneOfClone_.get()};
  for (TRuduvTable* purging : tables) {
    SCOPED_TRACE(purging->Name());
    purging->Append();
    purging->FieldByName("VINO").setAsString("Chianti");
    purging->Post();
    for (TRuduvTable* table : tables) {
      // Each sharer keeps its own visible list, so a record appended through one shows in the
      // others only after they rebuild.
      table->RebuildVisibleList(true);
      EXPECT_EQ(Names(*table), "Barolo Soave Gavi Chianti ");
    }
    for (TRuduvTable* table : tables) table->Last();  // each on the new record
    // After the delete, the purging table lands on the record before it, "Gavi". The others move
    // to the first record, "Barolo".
    purging->Delete();                                // never saved: purged at once
    for (TRuduvTable* table : tables) {
      SCOPED_TRACE(table->Name());
      EXPECT_EQ(table->RecordCount(), 3);
      EXPECT_EQ(table->FieldByName("VINO").AsString(), table == purging ? "Gavi" : "Barolo");
      EXPECT_EQ(Names(*table), "Barolo Soave Gavi ");
    }
  }
}

TEST_F(StoreSharing, ADestroyedSourceClosesItsClonesDeepestFirst) {
  std::vector<std::string> closed;
  for (TRuduvTable* table : {clone_.get(), cloneOfClone_.get()})
    table->AfterClose = [&closed](TDataSet& dataSet) { closed.push_back(dataSet.Name()); };
  // Destroying the source closes the clone of the clone first, then the clone. The clone then has
  // no CloneDS, while the clone of the clone still points at the clone.
  source_.reset();
  EXPECT_EQ(closed, (std::vector<std::string>{"CloneOfClone", "Clone"}));
  EXPECT_EQ(clone_->CloneDS(), nullptr);  // its source is gone
  EXPECT_EQ(cloneOfClone_->CloneDS(), clone_.get());
}

}  // namespace
}  // namespace ruduv::testing
