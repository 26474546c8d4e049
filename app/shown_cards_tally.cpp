#include "shown_cards_tally.h"

#include "dataset/ezivi_ravazez.h"
#include "dataset/live_record_count.h"
#include "locale/cp1252.h"

namespace talvesco {

namespace {

// The field's text in the record the row view shows, as UTF-8; empty for a
// catalogue without the field.
std::string Text(const ruduv::TField* field) {
  return field == nullptr ? std::string() : ruduv::Cp1252ToUtf8(field->AsString());
}

}  // namespace

TShownCards TallyShownCards(ruduv::VEziviRavazez& cards) {
  TShownCards tally;
  if (!cards.Active()) return tally;
  tally.Total = ruduv::LiveRecordCount(cards);
  const ruduv::TField* provincia = cards.FindField("PROVINCIA");
  const ruduv::TField* vitigno = cards.FindField("VITIGNO");
  const int shown = cards.RecordCount();
  for (int recNo = 1; recNo <= shown; ++recNo) {
    ruduv::TDataSet::TRowView card(cards, recNo);
    if (!card.Valid()) continue;
    ++tally.Shown;
    tally.Regions.Add(Text(provincia));
    tally.Grapes.Add(Text(vitigno));
  }
  return tally;
}

}  // namespace talvesco
