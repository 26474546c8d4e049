/*
 * Keeps a card's lots and tastings following its VINO across renames, deletions, takebacks and
 * restores. Each step goes through WithWine, which narrows a table to one wine with its post
 * checks off and puts back the card-following range afterwards, even when the step throws. Renames
 * remember each record's saved values before its first change, so that a rename back reverts the
 * record. Deletions keep saved records as bookmarks and new ones as value rows, and restores
 * restore the first and append the second. A suspended table is left alone; what a replay deletes
 * there is noted through ReplayedDeletion and picked up by FindReplayed at restore.
 */
#include "cellar_ties.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace talvesco {
namespace {

// Runs `work` while `table` shows the records of wine `name` alone, its
// checks at post off, then lets it follow the current card again.
template <class Work>
void WithWine(ruduv::TRuduvTable& table, const std::string& name, Work&& work) {
  // Leaves any edit state before the range moves under the current record.
  table.CheckBrowseMode();
  // Takes the checks out, leaving nullptr, so that posts inside `work` skip CheckLot and
  // CheckTasting.
  const auto checks = std::exchange(table.BeforePost, nullptr);
  const auto followCard = [&] {
    table.BeforePost = checks;
    // Setting the range field names to their own value puts the table back under the link to the
    // current card.
    table.setRangeFieldNames(table.RangeFieldNames());
  };
  try {
    const std::string key = name + '\t';
    // Equal lower and upper bounds limit the table to exactly this wine's records.
    table.SetRangeBounds(key, key);
    work();
  } catch (...) {
    followCard();
    throw;
  }
  followCard();
}

// One value per field, in the order of Fields(), so a field's index there finds its value here.
std::vector<ruduv::Variant> Values(const ruduv::TDataSet& table) {
  std::vector<ruduv::Variant> values;
  for (const ruduv::TField* field : table.Fields()) values.push_back(field->Value());
  return values;
}

// Bookmarks are gathered before any change, because renaming or deleting a record takes it out of
// the range, and walking with Next meanwhile would skip records.
std::vector<ruduv::TBookmark> ShownRecords(ruduv::TRuduvTable& table) {
  std::vector<ruduv::TBookmark> shown;
  for (table.First(); !table.Eof(); table.Next()) shown.push_back(table.GetBookmark());
  return shown;
}

}  // namespace

bool TCellarTies::TBookmarkOrder::operator()(const ruduv::TBookmark& a,
                                             const ruduv::TBookmark& b) const {
  // Shorter bookmarks sort first, so memcmp only ever compares equal lengths; this gives the maps
  // a strict order over raw bytes.
  if (a.size() != b.size()) return a.size() < b.size();
  return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

TCellarTies::TCellarTies(ruduv::TRuduvTable& lots, ruduv::TRuduvTable& tastings)
    : lots_(lots), tastings_(tastings) {}

TCellarTies::THeld TCellarTies::Held() const {
  THeld held;
  // All counts stay 0 unless both tables are open.
  if (!lots_.Active() || !tastings_.Active()) return held;
  held.lots = lots_.RecordCount();
  held.tastings = tastings_.RecordCount();
  for (int recNo = 1; recNo <= held.lots; ++recNo) {
    ruduv::TDataSet::TRowView lot(lots_, recNo);
    if (lot.Valid())
      held.bottles += std::max<int64_t>(lots_.FieldByName("QUANTITA").AsInteger(), 0);
  }
  return held;
}

bool TCellarTies::Suspended(const ruduv::TRuduvTable* table) const {
  return std::find(suspended_.begin(), suspended_.end(), table) != suspended_.end();
}

std::vector<ruduv::TRuduvTable*> TCellarTies::Tied() const {
  std::vector<ruduv::TRuduvTable*> tied;
  for (ruduv::TRuduvTable* table : {&lots_, &tastings_})
    if (!Suspended(table)) tied.push_back(table);
  return tied;
}

void TCellarTies::ReplayedDeletion(ruduv::TRuduvTable& table) {
  // Only a record new since the save is kept as values; a saved one can still be found among the
  // table's deleted records.
  if (table.UpdateStatus() == ruduv::usInserted) replayedNew_[&table].push_back(Values(table));
}

void TCellarTies::FindReplayed(TGone& gone) {
  ruduv::TRuduvTable& table = *gone.table;
  // Each deleted record comes with its VINO as the first and only value, and with its bookmark.
  for (const auto& deleted : table.DeletedRecordValues("VINO"))
    if (deleted.values.at(0).ToString() == gone.replayedWine)
      gone.saved.push_back(deleted.bookmark);
  const size_t wineIndex = static_cast<size_t>(
      std::find(table.Fields().begin(), table.Fields().end(), &table.FieldByName("VINO")) -
      table.Fields().begin());
  std::vector<std::vector<ruduv::Variant>>& added = replayedNew_[&table];
  const auto ofWine = [&](const std::vector<ruduv::Variant>& values) {
    return values.at(wineIndex).ToString() == gone.replayedWine;
  };
  // Copies the replay's new records of this wine into `gone`, then takes them off the list, so
  // each is written back at most once.
  std::copy_if(added.begin(), added.end(), std::back_inserter(gone.added), ofWine);
  std::erase_if(added, ofWine);
}

void TCellarTies::Rename(const std::string& from, const std::string& to) {
  if (from == to || !lots_.Active() || !tastings_.Active()) return;
  for (ruduv::TRuduvTable* table : Tied()) {
    WithWine(*table, from, [this, table, &to] {
      ruduv::TField& wine = table->FieldByName("VINO");
      const auto at = std::find(table->Fields().begin(), table->Fields().end(), &wine);
      const size_t wineIndex = static_cast<size_t>(at - table->Fields().begin());
      for (const ruduv::TBookmark& record : ShownRecords(*table)) {
        table->GotoBookmark(record);
        std::vector<ruduv::Variant> values = Values(*table);
        // With nothing left to revert, the record's values are its saved ones. try_emplace keeps
        // the first, so renames A to B to C still remember A's values.
        if (!table->CanRevertRecord()) savedValues_.try_emplace(record, values);
        values[wineIndex] = ruduv::Variant(to);
        // Back to the values it was saved with, the record has nothing left
        // to save.
        const auto saved = savedValues_.find(record);
        // Renamed back to A, the values equal the saved ones, so the record is reverted rather
        // than edited and no longer counts as unsaved.
        if (saved != savedValues_.end() && saved->second == values) {
          table->RevertRecord();
          continue;
        }
        table->Edit();
        // Only VINO changes; the other fields keep what they held, unsaved edits included.
        wine.setAsString(to);
        table->Post();
      }
    });
  }
}

void TCellarTies::CardRenamed(const ruduv::TBookmark& card, const std::string& from,
                              const std::string& to, bool wasSaved) {
  if (from == to) return;
  // try_emplace keeps the name from before the first rename since the save: A to B to C remembers
  // A.
  if (wasSaved) savedNames_.try_emplace(card, from);
  Rename(from, to);
}

std::string TCellarTies::SavedName(const ruduv::TBookmark& card, const std::string& name) const {
  const auto saved = savedNames_.find(card);
  return saved != savedNames_.end() ? saved->second : name;
}

void TCellarTies::CardTakenBack(const ruduv::TBookmark& card, const std::string& name) {
  // A card never renamed has no entry, so its current name is its saved one and the rename below
  // does nothing.
  const std::string saved = SavedName(card, name);
  savedNames_.erase(card);
  Rename(name, saved);
}

void TCellarTies::CardDeleted(const ruduv::TBookmark& card, const std::string& name,
                              bool wasSaved) {
  TDeletedCard deleted{card, SavedName(card, name), {}};
  savedNames_.erase(card);
  // With a table closed nothing is deleted, and nothing is kept for a restore.
  if (!lots_.Active() || !tastings_.Active()) return;
  for (ruduv::TRuduvTable* table : {&lots_, &tastings_})
    if (Suspended(table)) deleted.gone.push_back(TGone{table, {}, {}, name});
  for (ruduv::TRuduvTable* table : Tied()) {
    TGone& gone = deleted.gone.emplace_back(TGone{table, {}, {}, {}});
    WithWine(*table, name, [table, &gone] {
      for (const ruduv::TBookmark& record : ShownRecords(*table)) {
        table->GotoBookmark(record);
        // A record new since the save goes at once: its values are kept.
        if (table->UpdateStatus() == ruduv::usInserted) {
          gone.added.push_back(Values(*table));
        } else {
          gone.saved.push_back(record);
        }
        table->Delete();
      }
    });
  }
  // A card new since the save is not kept, so its records go for good.
  if (wasSaved) deleted_.push_back(std::move(deleted));
}

void TCellarTies::CardRestored(const ruduv::TBookmark& card) {
  const auto found = std::find_if(deleted_.begin(), deleted_.end(),
                                  [&card](const TDeletedCard& d) { return d.card == card; });
  if (found == deleted_.end()) return;
  // Copied before erase, which invalidates `found`.
  TDeletedCard deleted = *found;
  deleted_.erase(found);
  const std::string& name = deleted.savedName;
  for (TGone& gone : deleted.gone) {
    // Restored within the replay that deleted it: its table's own journal
    // brings its records back.
    if (Suspended(gone.table)) continue;
    if (!gone.replayedWine.empty()) FindReplayed(gone);
    ruduv::TRuduvTable& table = *gone.table;
    // Saved records come back by bookmark, with their saved values.
    for (const ruduv::TBookmark& record : gone.saved) table.RestoreDeletedRecord(record);
    WithWine(table, name, [&table, &gone, &name] {
      for (const std::vector<ruduv::Variant>& values : gone.added) {
        table.Append();
        const std::vector<ruduv::TField*>& fields = table.Fields();
        // Copies up to the shorter of the two, in field order.
        for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
          fields[i]->setValue(values[i]);
        // Set after the copy: a record added after a rename carries the later name, and it must
        // come back under the saved one.
        table.FieldByName("VINO").setAsString(name);
        table.Post();
      }
    });
  }
}

}  // namespace talvesco
