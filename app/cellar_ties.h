// TCellarTies: a card's lots and tastings stay tied to it, by its VINO. A
// card renamed renames them (in the same save, as unsaved changes of the
// cellar); a card deleted with its cellar takes them along, and a card
// brought back from the deleted cards brings them back: those that were saved
// with their saved values, as the card comes back with its own, and those
// that were new with the values they had, under the card's name.
//
// The cards are known by their bookmarks (a record of the catalogue's table
// stays the same record until the save), and so are the records saved in the
// cellar; the names the cards had at the save are remembered as they change.
//
// Each step reaches the wine's records outside the range of the current card
// by a range of its own over VINO, then lets the tables follow the card again.
// The tables' checks at post are not run for these steps: they change only
// VINO, and a record must follow its card whatever else it holds.
//
// While a journal of unsaved changes of a cellar table is made again, that
// journal already holds what the ties did to its records: the ties leave the
// table alone (Suspend) until the replay is over (Resume). A card deleted
// meanwhile is known by its wine there: restored later, it brings back the
// table's records of its wine deleted since the save (the saved ones
// restored, the new ones, which the replay noted as they went, written
// again), as near as a journal tells what went with the card.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/variant.h"
#include "dataset/ruduv_table.h"

namespace talvesco {

class TCellarTies {
 public:
  TCellarTies(ruduv::TRuduvTable& lots, ruduv::TRuduvTable& tastings);

  // What the current card holds in the cellar, as the tables show it.
  struct THeld {
    int lots = 0;
    int64_t bottles = 0;
    int tastings = 0;
    bool Any() const { return lots > 0 || tastings > 0; }
  };
  THeld Held() const;

  // A card (a bookmark of the catalogue's table) was posted with its VINO
  // changed from `from` to `to`: its records follow. `wasSaved`: the card
  // was there at the last save, so its first name since then is its saved one.
  void CardRenamed(const ruduv::TBookmark& card, const std::string& from, const std::string& to,
                   bool wasSaved);
  // The card's changes were taken back, and it is wine `name` no more: its
  // records follow it back to its saved name.
  void CardTakenBack(const ruduv::TBookmark& card, const std::string& name);
  // The card of wine `name` was deleted with its records: they go too, kept
  // to come back with it when it `wasSaved` (a new card deleted is gone).
  void CardDeleted(const ruduv::TBookmark& card, const std::string& name, bool wasSaved);
  // The deleted card came back, with its saved values: so do its records,
  // under its saved name.
  void CardRestored(const ruduv::TBookmark& card);
  // The ties leave `table` alone, or no longer do.
  void Suspend(const ruduv::TRuduvTable& table) { suspended_.push_back(&table); }
  void Resume() { suspended_.clear(); }
  // A record of the suspended `table`, current, is deleted by the replay:
  // a new one's values are kept for its card's restore.
  void ReplayedDeletion(ruduv::TRuduvTable& table);
  // The tables were saved, given up or closed: what was done stays done.
  void Forget() {
    savedNames_.clear();
    savedValues_.clear();
    deleted_.clear();
    replayedNew_.clear();
  }

 private:
  // What went with a card: per table, the saved records (to restore) and the
  // values of the new ones (to write again).
  struct TGone {
    ruduv::TRuduvTable* table;
    std::vector<ruduv::TBookmark> saved;
    std::vector<std::vector<ruduv::Variant>> added;
    // Deleted by a replay, not by the ties: the wine whose records went.
    std::string replayedWine;
  };
  struct TDeletedCard {
    ruduv::TBookmark card;
    std::string savedName;
    std::vector<TGone> gone;
  };

  // The tables the ties act on: both, but a suspended one.
  std::vector<ruduv::TRuduvTable*> Tied() const;
  bool Suspended(const ruduv::TRuduvTable* table) const;
  // What a replay took of wine `gone.replayedWine` in its table.
  void FindReplayed(TGone& gone);
  // The records of wine `from` become wine `to`'s.
  void Rename(const std::string& from, const std::string& to);
  // The name `card` had at the last save, given its name now.
  std::string SavedName(const ruduv::TBookmark& card, const std::string& name) const;

  ruduv::TRuduvTable& lots_;
  ruduv::TRuduvTable& tastings_;
  // The saved names of the cards renamed since the save, and the saved values
  // of the records renamed with them.
  struct TBookmarkOrder {
    bool operator()(const ruduv::TBookmark& a, const ruduv::TBookmark& b) const;
  };
  std::map<ruduv::TBookmark, std::string, TBookmarkOrder> savedNames_;
  std::map<ruduv::TBookmark, std::vector<ruduv::Variant>, TBookmarkOrder> savedValues_;
  std::vector<TDeletedCard> deleted_;
  std::vector<const ruduv::TRuduvTable*> suspended_;
  // The new records that replays deleted, by table.
  std::map<const ruduv::TRuduvTable*, std::vector<std::vector<ruduv::Variant>>> replayedNew_;
};

}  // namespace talvesco
