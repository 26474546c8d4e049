// What a lot and a tasting must hold before they are posted, checked by the
// cellar tables' BeforePost: a value out of its bounds is refused with a
// message in Italian that names the field by its label, and the post does not
// happen, so the record stays in edit or insert state with what was typed.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "data/dataset.h"

namespace talvesco {

// A value refused at post; Field() is the field's name, so that the window
// can put the focus on it.
class ERefusedValue : public std::runtime_error {
 public:
  ERefusedValue(std::string field, const std::string& message)
      : std::runtime_error(message), field_(std::move(field)) {}
  const std::string& Field() const { return field_; }

 private:
  std::string field_;
};

// A lot of cantina.d: ANNATA 0 (no vintage) or 1800 to the year after
// `thisYear`, QUANTITA and PREZZO not below 0, BERE_ENTRO not before
// BERE_DAL when both are given.
void CheckLot(ruduv::TDataSet& lot, int thisYear);
// A tasting of assaggi.d: VOTO 0 to 100, or empty.
void CheckTasting(ruduv::TDataSet& tasting);

}  // namespace talvesco
