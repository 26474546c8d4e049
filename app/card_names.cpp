#include "card_names.h"

namespace talvesco {

void TCardNames::Read(ruduv::TRuduvTable& cards) {
  names_.clear();
  if (!cards.Active()) return;
  // Without an order, range or filter: every card, in the store's order.
  ruduv::TRuduvTable every("CardNames");
  every.setLoadMode(ruduv::lmClone);
  every.setCloneDS(&cards);
  // Closed, whatever happens, as it goes out of scope.
  every.Open();
  const ruduv::TField& name = every.FieldByName("VINO");
  const int count = every.RecordCount();
  names_.reserve(static_cast<size_t>(count));
  for (int recNo = 1; recNo <= count; ++recNo) {
    ruduv::TDataSet::TRowView row(every, recNo);
    if (row.Valid()) names_.insert(name.AsString());
  }
}

bool TCardNames::Contains(std::string_view name) const {
  return names_.find(name) != names_.end();
}

}  // namespace talvesco
