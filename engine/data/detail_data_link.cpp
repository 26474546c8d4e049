/*
 * Passes the master's leave-edit-mode notice on to the detail dataset, but only while the detail
 * is open.
 */
#include "data/detail_data_link.h"

#include "data/dataset.h"

namespace ruduv {

void TDetailDataLink::CheckBrowseMode() {
  if (detail_.Active()) detail_.CheckBrowseMode();
}

}  // namespace ruduv
