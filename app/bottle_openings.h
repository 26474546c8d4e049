// TBottleOpenings: a bottle of a lot opened, and taken back. Opening one takes
// a bottle from the current lot (QUANTITA one less) and writes a new tasting
// of its wine and vintage, dated the given day, current in the tastings. The
// openings made since the last save are remembered, so that the latest one
// of the wine shown can be taken back while its tasting is still there: the
// bottle returns to its lot and the tasting goes. A tasting deleted (with its
// card, say) ends its opening: what was opened stays opened.
//
// Taking back builds on the tables' own take-back (RevertRecord): the new
// tasting goes as any record inserted since the save does, and a lot that had
// no other change since the save gets its saved values back, so nothing stays
// coloured or counted. A lot changed otherwise (edited, opened before, renamed
// with its card) keeps those changes and only gets its bottle back.
#pragma once

#include <QDate>
#include <vector>

#include "data/dataset.h"
#include "data/variant.h"
#include "dataset/ruduv_table.h"

namespace talvesco {

class TBottleOpenings {
 public:
  TBottleOpenings(ruduv::TRuduvTable& lots, ruduv::TRuduvTable& tastings);

  // Opens a bottle of the current lot on `day`, leaving edit state in both
  // tables first. False, and nothing changes, without a current lot or with
  // none of its bottles left. A lot that cannot be posted (its check refuses
  // it) raises that error and changes nothing.
  bool Open(const QDate& day);
  // Whether the lots shown have an opening to take back.
  bool CanTakeBack() const;
  // Takes back the latest opening of the lots shown: its lot gets the bottle
  // back and becomes current, its tasting goes. False when there is none.
  bool TakeBack();
  // The tables were saved, given up or closed: what was opened stays opened.
  void Forget() { openings_.clear(); }

 private:
  struct TOpening {
    ruduv::TBookmark lot;
    ruduv::TBookmark tasting;
    // The lot had nothing to take back before it was opened, and its values
    // right after: while it still holds them, taking back its saved values
    // undoes exactly the opening.
    bool lotWasSaved = false;
    std::vector<ruduv::Variant> lotAfter;
  };

  std::vector<ruduv::Variant> LotValues() const;
  // The latest opening whose lot and tasting the tables' ranges show; end()
  // for none.
  std::vector<TOpening>::const_iterator LatestShown() const;
  void GiveBottleBack(const TOpening& opening);

  ruduv::TRuduvTable& lots_;
  ruduv::TRuduvTable& tastings_;
  std::vector<TOpening> openings_;
};

}  // namespace talvesco
