/*
 * Scans every entry of the dataset's store, so the count costs a pass over all entries whatever
 * range or filter is set.
 */
#include "dataset/live_record_count.h"

#include <algorithm>

#include "dataset/ezivi_ravazez.h"

namespace ruduv {

int LiveRecordCount(const VEziviRavazez& dataset) {
  if (dataset.Store() == nullptr) return 0;
  const std::vector<TRecordEntry*>& entries = dataset.Store()->Entries();
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const TRecordEntry* e) {
    return e->status != esDeleted && e->status != esPurged;
  }));
}

}  // namespace ruduv
