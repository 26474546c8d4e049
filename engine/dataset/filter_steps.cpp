/*
 * Plans each rebuild from the find box's hint and keeps one built list per text, recycling dropped
 * lists' memory. Plan must run before each rebuild and Built after it, since Built reads the key
 * Plan set.
 */
#include "dataset/filter_steps.h"

#include <algorithm>
#include <utility>

namespace ruduv {

void TFilterSteps::Hint(std::string_view key, std::string_view narrows) {
  hinted_ = !key.empty();
  key_ = key;
  narrows_ = narrows;
}

TFilterSteps::TStart TFilterSteps::Plan(const TRuduvCursor& store, const TSortContext& order) {
  // The hint is taken here: a rebuild with no fresh Hint collects all, and Built then drops every
  // level.
  const bool hinted = std::exchange(hinted_, false);
  planned_ = hinted ? key_ : std::string();
  const TBasis now{store.ChangeStamp(), store.RemovalCount(), order.fields, order.caseInsensitive,
                   order.descending};
  if (!hinted || now != basis_) Drop(levels_.begin());
  basis_ = now;
  start_ = fsCollectAll;
  if (!hinted) return start_;
  const auto seen = std::find_if(levels_.begin(), levels_.end(),
                                 [this](const TLevel& level) { return level.key == key_; });
  // With levels "a", "ab", "abc", going back to "ab" drops "abc" and reuses "ab".
  if (seen != levels_.end()) {
    Drop(seen + 1);
    start_ = fsReuse;
  } else if (!levels_.empty() && !narrows_.empty() && levels_.back().key == narrows_) {
    start_ = fsNarrow;
  } else {
    Drop(levels_.begin());
  }
  return start_;
}

void TFilterSteps::Drop(std::vector<TLevel>::iterator first) {
  for (auto level = first; level != levels_.end() && spares_.size() < kMaxSpares; ++level)
    spares_.push_back(std::move(level->built));
  levels_.erase(first, levels_.end());
}

void TFilterSteps::Built(const TVisibleList& list) {
  if (planned_.empty()) {
    Drop(levels_.begin());
    return;
  }
  if (start_ == fsReuse) return;
  TVisibleList::TBuilt built;
  // At kMaxLevels the oldest level gives up its memory to the new one.
  if (levels_.size() == kMaxLevels) {
    built = std::move(levels_.front().built);
    levels_.erase(levels_.begin());
  } else if (!spares_.empty()) {
    built = std::move(spares_.back());
    spares_.pop_back();
  }
  list.SaveBuilt(built);
  levels_.push_back({std::exchange(planned_, std::string()), std::move(built)});
}

void TFilterSteps::Forget() {
  hinted_ = false;
  planned_.clear();
  levels_.clear();
  spares_.clear();
}

}  // namespace ruduv
