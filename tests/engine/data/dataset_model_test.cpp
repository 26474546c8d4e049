// The dataset framework driven side by side with a plain model (a vector of
// records and an index) through random navigation, bookmarks and editing,
// with data links of several buffer counts and aborts raised by events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "data/data_link.h"
#include "data/data_source.h"
#include "memory_dataset.h"
#include "support/dataset_events.h"
#include "support/test_support.h"

namespace ruduv::testing {
namespace {

// Both texts are compared verbatim with the framework's messages, so they must match to the
// character.
const char* const kEmptyError = "Table1: Cannot perform this operation on an empty dataset";
const char* const kNotEditingError = "Table1: Dataset not in edit or insert mode";

// One record of the model.
struct Rec {
  int64_t rid = 0;  // the record's identity (the memory dataset's bookmark)
  int64_t id = 0;   // the ID field, 0 for none
  std::string name;
};

// What the framework must do, written plainly.
class Model {
 public:
  // Abort stands for an event handler raising EAbort; Failure carries the text of an error the
  // dataset must raise with the same message.
  struct Abort {};
  struct Failure {
    std::string text;
  };

  // Records in dataset order. `cur` is the index of the current one, -1 only when there are none.
  std::vector<Rec> recs;
  int cur = -1;
  TDataSetState state = dsBrowse;
  bool bof = true;
  bool eof = true;
  // Set once fields are written while editing; it decides whether leaving edit mode posts or
  // cancels.
  bool modified = false;
  // Identity given to the next posted insert; SetUp sets it to the row count plus one.
  int64_t nextRid = 1;
  // Where a non-appended insert goes: the current index, so the new record lands before the
  // current one.
  int insertAt = 0;
  bool appending = false;
  // The record being edited or inserted, kept apart from `recs` until Post.
  Rec pending;
  std::vector<std::string> events;
  // Name of the event that throws Abort when emitted; empty means none.
  std::string abortAt;

  int N() const { return static_cast<int>(recs.size()); }

  // The event is logged before it throws, as the real handlers do, so the aborting event appears
  // in both logs.
  void Emit(const char* event) {
    events.push_back(event);
    if (abortAt == event) throw Abort{};
  }
  // Both flags become true on an empty table and false otherwise. An empty table also drops the
  // current index to -1.
  void Settle() {
    bof = eof = N() == 0;
    if (N() == 0) cur = -1;
  }

  // Navigation leaves edit or insert mode first: it posts when something was written and cancels
  // otherwise, with all the events those bring.
  void CheckBrowseMode() {
    if (state != dsEdit && state != dsInsert) return;
    if (modified)
      Post();
    else
      Cancel();
  }
  // An aborted BeforePost throws before anything changes. An insert gets a fresh identity and
  // becomes current where it lands: appending to 3 records puts it at index 3.
  void Post() {
    if (state != dsEdit && state != dsInsert) throw Failure{kNotEditingError};
    Emit("BeforePost");
    if (state == dsEdit) {
      recs[static_cast<size_t>(cur)] = pending;
    } else {
      pending.rid = nextRid++;
      const int at = appending ? N() : insertAt;
      recs.insert(recs.begin() + at, pending);
      cur = at;
    }
    state = dsBrowse;
    modified = false;
    Settle();
    Emit("AfterPost");
  }
  // Cancel in browse mode does nothing and emits no events. Cancelling an insert also reports a
  // scroll, because the window returns to a stored record.
  void Cancel() {
    if (state != dsEdit && state != dsInsert) return;
    Emit("BeforeCancel");
    const bool inserting = state == dsInsert;
    if (inserting) Emit("BeforeScroll");
    DropInsert(inserting);
    Emit("AfterCancel");
    if (inserting) Emit("AfterScroll");
  }
  void DropInsert(bool inserting) {
    // A cancelled append lands on the last record. For example, appending while on index 0 of 5
    // records and then cancelling leaves cur at 4.
    if (inserting && appending) cur = N() - 1;
    state = dsBrowse;
    modified = false;
    Settle();
  }
  // Edit on an empty table becomes a plain insert, and Edit while already editing is silent.
  void Edit() {
    if (state == dsEdit || state == dsInsert) return;
    if (N() == 0) return Insert(false);
    Emit("BeforeEdit");
    state = dsEdit;
    pending = recs[static_cast<size_t>(cur)];
    modified = false;
    Emit("AfterEdit");
  }
  void Insert(bool append) {
    // Any pending change is settled before BeforeInsert, so post or cancel events come first in
    // the log.
    CheckBrowseMode();
    Emit("BeforeInsert");
    Emit("BeforeScroll");
    const int oldCur = cur;
    const bool oldBof = bof, oldEof = eof;
    state = dsInsert;
    appending = append;
    // On an empty table the insert goes to index 0, since cur is -1 there.
    insertAt = N() == 0 ? 0 : cur;
    if (append) {
      bof = false;
      eof = true;
    }
    pending = Rec{};
    modified = false;
    // Aborts at BeforeInsert or BeforeScroll throw before anything changed. An abort in
    // OnNewRecord must undo the mode and the position the insert had already taken.
    try {
      Emit("OnNewRecord");
    } catch (const Abort&) {
      // The new record never was.
      state = dsBrowse;
      modified = false;
      cur = oldCur;
      bof = oldBof;
      eof = oldEof;
      throw;
    }
    Emit("AfterInsert");
    Emit("AfterScroll");
  }
  void Delete() {
    // Deleting an unposted insert is only a cancel; an empty table raises the error with no
    // events.
    if (state == dsInsert) return Cancel();
    if (N() == 0) throw Failure{kEmptyError};
    Emit("BeforeDelete");
    Emit("BeforeScroll");
    recs.erase(recs.begin() + cur);
    // The current index stays put unless the last record went: deleting index 2 of 3 leaves cur at
    // 1, and deleting the only record gives -1.
    cur = std::min(cur, N() - 1);
    state = dsBrowse;
    modified = false;
    Settle();
    // With records remaining, neither flag is set after a delete.
    if (N() > 0) bof = eof = false;
    Emit("AfterDelete");
    Emit("AfterScroll");
  }
  void First() {
    CheckBrowseMode();
    Emit("BeforeScroll");
    // First always sets bof, and sets eof only when the table is empty.
    cur = N() > 0 ? 0 : -1;
    bof = true;
    eof = N() == 0;
    Emit("AfterScroll");
  }
  void Last() {
    CheckBrowseMode();
    Emit("BeforeScroll");
    // Last sets eof always, and bof only on an empty table, where cur becomes -1.
    cur = N() - 1;
    eof = true;
    bof = N() == 0;
    Emit("AfterScroll");
  }
  int MoveBy(int distance) {
    CheckBrowseMode();
    Emit("BeforeScroll");
    // BeforeScroll is emitted even when nothing moves, but then AfterScroll is not. This happens
    // for a zero distance, or for moving forward at eof or backward at bof.
    if (distance == 0 || (distance > 0 && eof) || (distance < 0 && bof)) return 0;
    bof = eof = false;
    int moved = 0;
    if (distance > 0) {
      // The move is clamped to the records available, and a short move sets the flag on that side.
      // From index 3 of 5, a distance of 4 moves 1 and sets eof.
      moved = std::min(distance, N() - 1 - cur);
      if (moved < distance) eof = true;
      cur += moved;
    } else {
      moved = std::min(-distance, cur);
      if (moved < -distance) bof = true;
      cur -= moved;
      moved = -moved;
    }
    Emit("AfterScroll");
    return moved;
  }
  void SetRecNo(int value) {
    CheckBrowseMode();
    // The check uses the unclamped value, so only an exact match is silent. With cur 0, asking for
    // -2 still emits both scroll events and stays on record 1.
    if (value == cur + 1) return;
    Emit("BeforeScroll");
    // RecNo is 1-based and clamped to 1..N: with 5 records, 7 goes to record 5.
    cur = std::clamp(value, 1, N()) - 1;
    bof = eof = false;
    Emit("AfterScroll");
  }
  void GotoBookmark(int64_t rid) {
    CheckBrowseMode();
    Emit("BeforeScroll");
    // An identity not found leaves cur unchanged, but the events and cleared flags still follow.
    for (int i = 0; i < N(); ++i)
      if (recs[static_cast<size_t>(i)].rid == rid) cur = i;
    bof = eof = false;
    Emit("AfterScroll");
  }
  // Refresh emits no events; it only settles pending changes and resets the flags.
  void Refresh() {
    CheckBrowseMode();
    Settle();
    if (N() > 0) bof = eof = false;
  }
  // The records the window shows, in order, and the position of the current one.
  std::vector<Rec> Shown(int& position) const {
    std::vector<Rec> shown = recs;
    position = cur;
    if (state == dsInsert) {
      position = appending ? N() : insertAt;
      shown.insert(shown.begin() + position, pending);
    } else if (state == dsEdit) {
      shown[static_cast<size_t>(cur)] = pending;
    }
    return shown;
  }
};

// A link that records what it hears.
class RecordingLink : public TDataLink {
 public:
  std::vector<std::string> log;
  // Sum of the distances heard in DataSetScrolled since the last Reset.
  int scrolled = 0;
  // True once any notification that may redraw every row arrives. Scroll, editing and record
  // notifications leave it false.
  bool changed = false;
  void Reset() {
    log.clear();
    scrolled = 0;
    changed = false;
  }

 protected:
  void ActiveChanged() override { Note("ActiveChanged", true); }
  void DataSetChanged() override { Note("DataSetChanged", true); }
  void DataSetScrolled(int distance) override {
    scrolled += distance;
    Note("DataSetScrolled", false);
  }
  void EditingChanged() override { Note("EditingChanged", false); }
  void LayoutChanged() override { Note("LayoutChanged", true); }
  void RecordChanged(TField*) override { Note("RecordChanged", false); }

 private:
  void Note(const char* what, bool change) {
    log.push_back(what);
    changed = changed || change;
  }
};

// The parameter seeds the generator, so each instance replays one fixed random run.
class DatasetModelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    rng_.seed(static_cast<unsigned>(GetParam()));
    dataSet_ = std::make_unique<TMemoryDataSet>(
        "Table1", std::vector<TFieldDef>{{"ID", TDataType::Integer, 0, false},
                                         {"NAME", TDataType::String, 12, false}});
    // One seed in four gets 0 to 2 records so empty and tiny tables are common; the rest get up to
    // 30.
    const int count = Random(0, 3) == 0 ? Random(0, 2) : Random(0, 30);
    for (int i = 1; i <= count; ++i) {
      dataSet_->AddRow({Variant(int64_t{i}), Variant("r" + std::to_string(i))});
      // Record i gets identity, ID and name from i, so a record's bookmark starts as its row
      // number.
      model_.recs.push_back(Rec{i, i, "r" + std::to_string(i)});
    }
    model_.nextRid = count + 1;
    // The model starts like a freshly opened table: on the first record with bof set, and with eof
    // only when empty.
    if (count > 0) model_.cur = 0;
    model_.eof = count == 0;
    for (const char* name : {"BeforeInsert", "AfterInsert", "BeforeEdit", "AfterEdit", "BeforePost",
                             "AfterPost", "BeforeCancel", "AfterCancel", "BeforeDelete",
                             "AfterDelete", "BeforeScroll", "AfterScroll", "OnNewRecord"})
      EventNamed(*dataSet_, name) = [this, name](TDataSet&) {
        events_.push_back(name);
        if (abortAt_ == name) throw EAbort();
      };
    source_.setDataSet(dataSet_.get());
    // Zero to three links attach before Open, each with 1 to 9 buffers.
    for (int i = Random(0, 3); i > 0; --i) AddLink();
    dataSet_->Open();
    // Opening fires no scroll events when the table is empty; otherwise only
    // AfterScroll.
    events_.clear();
    CheckAll("open");
  }

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  void AddLink() {
    auto link = std::make_unique<RecordingLink>();
    link->setBufferCount(Random(1, 9));
    link->setDataSource(&source_);
    links_.push_back(std::move(link));
  }

  TField& Field(const char* name) { return dataSet_->FieldByName(name); }

  // Runs one operation on the dataset and on the model; both must end the same
  // way (done, silent abort, or the same error) with the same events.
  template <class Real, class Expected>
  void Step(const std::string& what, Real real, Expected expected) {
    SCOPED_TRACE(what);
    events_.clear();
    model_.events.clear();
    model_.abortAt = abortAt_;
    for (auto& link : links_) link->Reset();
    // First rows are captured before the operation so the scroll distances links heard can be
    // checked afterwards.
    const std::vector<int64_t> firstBefore = FirstRows();
    std::string realOutcome = "done";
    std::string modelOutcome = "done";
    try {
      real();
    } catch (const EAbort&) {
      realOutcome = "abort";
    } catch (const ERuduvError& e) {
      realOutcome = e.what();
    }
    try {
      expected();
    } catch (const Model::Abort&) {
      modelOutcome = "abort";
    } catch (const Model::Failure& f) {
      modelOutcome = f.text;
    }
    // The abort arms only one step; it is cleared before the asserts so a failure cannot carry it
    // over.
    abortAt_.clear();
    model_.abortAt.clear();
    // ASSERT stops the step on a mismatch, and the test loop then ends through HasFatalFailure.
    ASSERT_EQ(realOutcome, modelOutcome);
    ASSERT_EQ(events_, model_.events);
    CheckScrollDistances(firstBefore);
    CheckAll(what);
  }

  // The record in each link's first row (0 when it shows none).
  std::vector<int64_t> FirstRows() {
    std::vector<int64_t> out;
    for (auto& link : links_) {
      // Rows are read only in browse mode; other states and empty links record 0.
      if (link->RecordCount() == 0 || dataSet_->State() != dsBrowse) {
        out.push_back(0);
        continue;
      }
      const int active = link->ActiveRecord();
      // Making row 0 active moves the dataset's current record there long enough to read its
      // bookmark, whose first 8 bytes hold the identity. The old row is restored afterwards.
      link->setActiveRecord(0);
      const TBookmark bookmark = dataSet_->GetBookmark();
      int64_t rid = 0;
      std::memcpy(&rid, bookmark.data(), sizeof rid);
      out.push_back(rid);
      link->setActiveRecord(active);
    }
    return out;
  }

  // A link that only heard scrolls moved its rows by the distances it heard.
  void CheckScrollDistances(const std::vector<int64_t>& firstBefore) {
    // Only browse mode is checked, since the first rows cannot be read otherwise.
    if (model_.state != dsBrowse) return;
    const std::vector<int64_t> firstAfter = FirstRows();
    auto indexOf = [this](int64_t rid) {
      for (int i = 0; i < model_.N(); ++i)
        if (model_.recs[static_cast<size_t>(i)].rid == rid) return i;
      return -1;
    };
    for (size_t i = 0; i < links_.size(); ++i) {
      const RecordingLink& link = *links_[i];
      // Only links that heard scrolls alone, and showed a record before, are checked. If the first
      // row moved from index 2 to index 5, the link must have heard a total of 3.
      if (link.changed || link.log.empty() || firstBefore[i] == 0) continue;
      EXPECT_EQ(indexOf(firstAfter[i]) - indexOf(firstBefore[i]), link.scrolled) << "link " << i;
    }
  }

  void CheckAll(const std::string& what) {
    SCOPED_TRACE("after " + what);
    TMemoryDataSet& d = *dataSet_;
    ASSERT_EQ(d.State(), model_.state);
    EXPECT_EQ(d.Bof(), model_.bof);
    EXPECT_EQ(d.Eof(), model_.eof);
    EXPECT_EQ(d.RecordCount(), model_.N());
    // An insert into an empty table is not empty, though RecordCount stays 0.
    EXPECT_EQ(d.IsEmpty(), model_.N() == 0 && model_.state == dsBrowse);
    if (model_.state == dsInsert || model_.N() > 0) {
      // During an insert RecNo is -1.
      EXPECT_EQ(d.RecNo(), model_.state == dsInsert ? -1 : model_.cur + 1);
    }
    int position = 0;
    const std::vector<Rec> shown = model_.Shown(position);
    if (!d.IsEmpty()) {
      const Rec& current = shown[static_cast<size_t>(position)];
      EXPECT_EQ(Field("ID").AsInteger(), current.id);
      EXPECT_EQ(Field("NAME").AsString(), current.name);
    }
    // Every link shows consecutive records around the current one.
    for (size_t i = 0; i < links_.size(); ++i) {
      SCOPED_TRACE("link " + std::to_string(i));
      RecordingLink& link = *links_[i];
      ASSERT_TRUE(link.Active());
      EXPECT_EQ(link.Editing(), model_.state == dsEdit || model_.state == dsInsert);
      const int count = link.RecordCount();
      // A link holds as many rows as its buffers allow, up to all the records shown.
      ASSERT_EQ(count, std::min<int>(link.BufferCount(), static_cast<int>(shown.size())));
      if (count == 0) continue;
      const int active = link.ActiveRecord();
      ASSERT_GE(active, 0);
      ASSERT_LT(active, count);
      // The current record sits at row `active`, so the window starts that many records earlier
      // and must fit inside the shown sequence.
      const int first = position - active;
      ASSERT_GE(first, 0);
      ASSERT_LE(first + count, static_cast<int>(shown.size()));
      for (int row = 0; row < count; ++row) {
        // Each row is made active in turn to read its ID, then the original active row is
        // restored.
        link.setActiveRecord(row);
        EXPECT_EQ(Field("ID").AsInteger(), shown[static_cast<size_t>(first + row)].id)
            << "row " << row;
      }
      link.setActiveRecord(active);
    }
    // Bookmarks of existing records are valid, of deleted ones not.
    for (const auto& [bookmark, rid] : bookmarks_) {
      const bool exists = std::any_of(model_.recs.begin(), model_.recs.end(),
                                      [rid = rid](const Rec& r) { return r.rid == rid; });
      // A bookmark stays valid exactly as long as its record exists in the model.
      EXPECT_EQ(d.BookmarkValid(bookmark), exists);
    }
  }

  void RandomStep() {
    // One step in ten arms an abort at one of the seven events.
    if (Random(0, 9) == 0) {
      static const char* const kAborts[] = {"BeforeScroll", "BeforeInsert", "BeforeEdit",
                                            "BeforeDelete", "BeforePost",   "BeforeCancel",
                                            "OnNewRecord"};
      abortAt_ = kAborts[Random(0, 6)];
    }
    TDataSet& d = *dataSet_;
    Model& m = model_;
    // Twenty choices, with Next and "set fields" each taking two to weigh them double.
    switch (Random(0, 19)) {
      case 0:
        return Step(
            "First", [&] { d.First(); }, [&] { m.First(); });
      case 1:
        return Step(
            "Last", [&] { d.Last(); }, [&] { m.Last(); });
      case 2:
      case 3:
        return Step(
            "Next", [&] { d.Next(); }, [&] { m.MoveBy(1); });
      case 4:
        return Step(
            "Prior", [&] { d.Prior(); }, [&] { m.MoveBy(-1); });
      case 5: {
        const int distance = Random(-12, 12);
        int real = 0;
        int expected = 0;
        Step(
            "MoveBy " + std::to_string(distance), [&] { real = d.MoveBy(distance); },
            [&] { expected = m.MoveBy(distance); });
        EXPECT_EQ(real, expected);
        return;
      }
      case 6: {
        if (m.N() == 0) return;
        // The range runs two beyond each end so that clamping is exercised.
        const int recNo = Random(-2, m.N() + 2);
        return Step(
            "RecNo " + std::to_string(recNo), [&] { d.setRecNo(recNo); },
            [&] { m.SetRecNo(recNo); });
      }
      case 7: {
        // A bookmark must be 8 bytes holding the current record's identity; it is stored with that
        // identity for later steps.
        if (d.State() == dsInsert || d.IsEmpty()) return;
        TBookmark bookmark = d.GetBookmark();
        ASSERT_EQ(bookmark.size(), 8u);
        int64_t rid = 0;
        std::memcpy(&rid, bookmark.data(), 8);
        ASSERT_EQ(rid, m.recs[static_cast<size_t>(m.cur)].rid);
        bookmarks_.emplace_back(std::move(bookmark), rid);
        return;
      }
      case 8: {
        // Stored bookmarks may name deleted records, and the model then keeps its position.
        if (bookmarks_.empty() || m.N() == 0) return;
        const auto& chosen =
            bookmarks_[static_cast<size_t>(Random(0, static_cast<int>(bookmarks_.size()) - 1))];
        return Step(
            "GotoBookmark " + std::to_string(chosen.second), [&] { d.GotoBookmark(chosen.first); },
            [&] { m.GotoBookmark(chosen.second); });
      }
      case 9:
        return Step(
            "Edit", [&] { d.Edit(); }, [&] { m.Edit(); });
      case 10:
        return Step(
            "Insert", [&] { d.Insert(); }, [&] { m.Insert(false); });
      case 11:
        return Step(
            "Append", [&] { d.Append(); }, [&] { m.Insert(true); });
      case 12:
      case 13: {
        // Fields can only be written while editing or inserting.
        if (m.state != dsEdit && m.state != dsInsert) return;
        const std::string name = "v" + std::to_string(Random(0, 999));
        // An inserted record gets an ID from nextRid + 1000, so it cannot match an existing ID. An
        // edit keeps the record's own ID.
        const int64_t id = m.state == dsInsert ? m.nextRid + 1000 : m.pending.id;
        return Step(
            "set fields",
            [&] {
              d.setFieldValues("ID;NAME", Variant({Variant(id), Variant(name)}));
            },
            [&] {
              // Writing fields emits no events in the model; it only marks the record modified.
              m.pending.id = id;
              m.pending.name = name;
              m.modified = true;
            });
      }
      case 14:
        return Step(
            "Post", [&] { d.Post(); }, [&] { m.Post(); });
      case 15:
        return Step(
            "Cancel", [&] { d.Cancel(); }, [&] { m.Cancel(); });
      case 16:
        return Step(
            "Delete", [&] { d.Delete(); }, [&] { m.Delete(); });
      case 17:
        return Step(
            "Refresh", [&] { d.Refresh(); }, [&] { m.Refresh(); });
      case 18: {
        // The window follows links that come, go and change their row count.
        const int what = Random(0, 2);
        if (what == 0 && links_.size() < 4)
          AddLink();
        else if (what == 1 && !links_.empty())
          links_.erase(links_.begin() + Random(0, static_cast<int>(links_.size()) - 1));
        else if (!links_.empty())
          links_[static_cast<size_t>(Random(0, static_cast<int>(links_.size()) - 1))]
              ->setBufferCount(Random(1, 9));
        // Changing links emits no dataset events, so an armed abort is dropped.
        abortAt_.clear();
        CheckAll("links changed");
        return;
      }
      case 19: {
        // With controls disabled the links hear nothing until the end, and then
        // once that the data changed.
        abortAt_.clear();
        d.DisableControls();
        for (auto& link : links_) link->Reset();
        for (int i = Random(1, 3); i > 0; --i) {
          const int before = static_cast<int>(links_.size());
          RandomNavigation();
          // The link list must not change while controls are disabled.
          ASSERT_EQ(static_cast<int>(links_.size()), before);
          // Each navigation inside the disabled span must reach no link at all, while its dataset
          // events still match the model's.
          for (auto& link : links_) ASSERT_TRUE(link->log.empty());
        }
        for (auto& link : links_) link->Reset();
        d.EnableControls();
        for (auto& link : links_) {
          // Once controls are enabled again, every link must have heard DataSetChanged.
          EXPECT_NE(std::find(link->log.begin(), link->log.end(), "DataSetChanged"),
                    link->log.end());
        }
        CheckAll("EnableControls");
        return;
      }
    }
  }

  // Navigation for the disabled-controls step: no abort is armed, but both event logs must still
  // agree.
  void RandomNavigation() {
    TDataSet& d = *dataSet_;
    Model& m = model_;
    events_.clear();
    m.events.clear();
    switch (Random(0, 2)) {
      case 0:
        d.First();
        m.First();
        break;
      case 1:
        d.Last();
        m.Last();
        break;
      default: {
        const int distance = Random(-5, 5);
        EXPECT_EQ(d.MoveBy(distance), m.MoveBy(distance));
        break;
      }
    }
    EXPECT_EQ(events_, m.events);
  }

  ScopedLocale locale_{"it_IT"};
  std::mt19937 rng_;
  std::unique_ptr<TMemoryDataSet> dataSet_;
  // The one data source every link attaches to.
  TDataSource source_{"DataSource1"};
  std::vector<std::unique_ptr<RecordingLink>> links_;
  // Bookmarks kept with the identity they were taken at. They are kept even after their record is
  // deleted, so validity can be checked both ways.
  std::vector<std::pair<TBookmark, int64_t>> bookmarks_;
  Model model_;
  std::vector<std::string> events_;
  std::string abortAt_;
};

TEST_P(DatasetModelTest, RandomOperationsMatchTheModel) {
  // At most 400 steps, stopping at the first fatal failure.
  for (int i = 0; i < 400 && !HasFatalFailure(); ++i) RandomStep();
}

// Seeds 1 to 200, one test instance each.
INSTANTIATE_TEST_SUITE_P(Seeds, DatasetModelTest, ::testing::Range(1, 201));

}  // namespace
}  // namespace ruduv::testing
