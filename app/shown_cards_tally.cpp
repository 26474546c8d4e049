#include "shown_cards_tally.h"

#include "dataset/ezivi_ravazez.h"
#include "value_text.h"

namespace talvesco {

namespace {

std::string Text(const ruduv::TRuduvField* field, const uint8_t* data) {
  return field == nullptr ? std::string() : ruduv::csv::PrintValue(*field, data).text;
}

}  // namespace

TShownCards TallyShownCards(const ruduv::VEziviRavazez& cards) {
  TShownCards tally;
  const ruduv::TRuduvCursor* store = cards.Store();
  if (store == nullptr) return tally;
  for (const ruduv::TRecordEntry* entry : store->Entries())
    if (entry->status != ruduv::esDeleted && entry->status != ruduv::esPurged) ++tally.Total;
  const ruduv::TRuduvField* provincia = store->DescriptorByName("PROVINCIA");
  const ruduv::TRuduvField* vitigno = store->DescriptorByName("VITIGNO");
  for (const ruduv::TRecordEntry* entry : cards.VisibleList()) {
    ++tally.Shown;
    tally.Regions.Add(Text(provincia, entry->data));
    tally.Grapes.Add(Text(vitigno, entry->data));
  }
  return tally;
}

}  // namespace talvesco
