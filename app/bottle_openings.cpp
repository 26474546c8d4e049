/*
 * Takes a bottle from the current lot and appends a tasting of its vintage dated the given day.
 * Each opening is remembered in openings_ as two bookmarks plus the lot's values right after it,
 * so the latest opening still shown can be undone. Open and TakeBack both leave edit state before
 * moving records. GiveBottleBack serves TakeBack and Open's own failure path. Forget clears the
 * list when the tables are saved, discarded or closed.
 */
#include "bottle_openings.h"

#include <algorithm>

#include "locale/calendar.h"

namespace talvesco {

TBottleOpenings::TBottleOpenings(ruduv::TRuduvTable& lots, ruduv::TRuduvTable& tastings)
    : lots_(lots), tastings_(tastings) {}

std::vector<ruduv::Variant> TBottleOpenings::LotValues() const {
  std::vector<ruduv::Variant> values;
  for (const ruduv::TField* field : lots_.Fields()) values.push_back(field->Value());
  return values;
}

bool TBottleOpenings::Open(const QDate& day) {
  lots_.CheckBrowseMode();
  tastings_.CheckBrowseMode();
  if (!lots_.Active() || lots_.IsEmpty()) return false;
  ruduv::TField& bottles = lots_.FieldByName("QUANTITA");
  const int64_t left = bottles.AsInteger();
  if (left <= 0) return false;
  TOpening opening;
  opening.lot = lots_.GetBookmark();
  // No revertible change before this opening means that a later take-back may restore the lot's
  // saved record whole.
  opening.lotWasSaved = !lots_.CanRevertRecord();
  lots_.Edit();
  try {
    bottles.setAsInteger(left - 1);
    lots_.Post();
  } catch (...) {
    lots_.Cancel();
    throw;
  }
  // Taken after the post. Any later edit of the lot makes these differ, and GiveBottleBack then
  // only adds one bottle back.
  opening.lotAfter = LotValues();
  // The new tasting takes its wine from the card, as every record of the
  // tastings' range does.
  const ruduv::Variant vintage = lots_.FieldByName("ANNATA").Value();
  tastings_.Append();
  try {
    tastings_.FieldByName("ANNATA").setValue(vintage);
    tastings_.FieldByName("DATA").setAsDateTime(
        double(ruduv::DayNumber(day.year(), day.month(), day.day())) * ruduv::kMsPerDay);
    tastings_.Post();
  } catch (...) {
    tastings_.Cancel();
    // The bottle already posted is returned before the tasting's error is rethrown.
    GiveBottleBack(opening);
    throw;
  }
  opening.tasting = tastings_.GetBookmark();
  openings_.push_back(std::move(opening));
  return true;
}

std::vector<TBottleOpenings::TOpening>::const_iterator TBottleOpenings::LatestShown() const {
  const auto latest = std::find_if(openings_.rbegin(), openings_.rend(), [this](const TOpening& o) {
    return lots_.BookmarkValid(o.lot) && tastings_.BookmarkValid(o.tasting);
  });
  // A reverse iterator's base() points one past its element, so prev gives the forward iterator. A
  // match on the last opening has base() == end(), so the result is end() - 1.
  return latest == openings_.rend() ? openings_.end() : std::prev(latest.base());
}

bool TBottleOpenings::CanTakeBack() const {
  return lots_.Active() && lots_.CanModify() && LatestShown() != openings_.end();
}

bool TBottleOpenings::TakeBack() {
  if (!CanTakeBack()) return false;
  lots_.CheckBrowseMode();
  tastings_.CheckBrowseMode();
  const auto latest = LatestShown();
  if (latest == openings_.end()) return false;
  // Copied, since the erase below invalidates `latest`.
  const TOpening opening = *latest;
  GiveBottleBack(opening);
  openings_.erase(latest);
  tastings_.GotoBookmark(opening.tasting);
  // Reverting a record inserted since the save removes it.
  tastings_.RevertRecord();
  return true;
}

void TBottleOpenings::GiveBottleBack(const TOpening& opening) {
  lots_.GotoBookmark(opening.lot);
  if (opening.lotWasSaved && LotValues() == opening.lotAfter) {
    lots_.RevertRecord();
    return;
  }
  lots_.Edit();
  try {
    ruduv::TField& bottles = lots_.FieldByName("QUANTITA");
    bottles.setAsInteger(bottles.AsInteger() + 1);
    lots_.Post();
  } catch (...) {
    lots_.Cancel();
    throw;
  }
}

}  // namespace talvesco
