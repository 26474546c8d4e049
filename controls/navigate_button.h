// The buttons of the record navigator, in the order in which it shows them.
#pragma once

#include <cstdint>

#include "dataset/option_set.h"

namespace talvesco {

enum TNavigateBtn : uint8_t {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbRefresh,
};
constexpr int kNavigateBtnCount = nbRefresh + 1;

using TNavButtonSet = ruduv::TOptionSet<TNavigateBtn, uint16_t>;

}  // namespace talvesco
