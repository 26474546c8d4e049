#include "dataset/filter_steps.h"

#include <algorithm>

namespace ruduv {

void TFilterSteps::Hint(std::string_view key, std::string_view narrows) {
  hinted_ = !key.empty();
  key_ = key;
  narrows_ = narrows;
}

TFilterSteps::TStart TFilterSteps::Plan(const TRuduvCursor& store, const TSortContext& order) {
  const bool hinted = std::exchange(hinted_, false);
  planned_ = hinted ? key_ : std::string();
  const TBasis now{store.ChangeStamp(), store.RemovalCount(), order.fields, order.caseInsensitive,
                   order.descending};
  if (!hinted || now != basis_) levels_.clear();
  basis_ = now;
  start_ = fsCollectAll;
  if (!hinted) return start_;
  const auto seen = std::find_if(levels_.begin(), levels_.end(),
                                 [this](const TLevel& level) { return level.key == key_; });
  if (seen != levels_.end()) {
    levels_.erase(seen + 1, levels_.end());
    start_ = fsReuse;
  } else if (!levels_.empty() && !narrows_.empty() && levels_.back().key == narrows_) {
    start_ = fsNarrow;
  } else {
    levels_.clear();
  }
  return start_;
}

void TFilterSteps::Built(const TVisibleList& list) {
  if (planned_.empty()) {
    levels_.clear();
    return;
  }
  if (start_ == fsReuse) return;
  if (levels_.size() == kMaxLevels) levels_.erase(levels_.begin());
  levels_.push_back({std::exchange(planned_, std::string()), {}});
  list.SaveBuilt(levels_.back().built);
}

void TFilterSteps::Forget() {
  hinted_ = false;
  planned_.clear();
  levels_.clear();
}

}  // namespace ruduv
