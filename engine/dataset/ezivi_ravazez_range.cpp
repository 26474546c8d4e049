// VEziviRavazez: the range over RangeFieldNames, its in-range test in the
// rebuild of the visible list (over the entries its index gives, in a large
// store: range_index.h), and the master link that keeps a detail's range
// on its master's current values.
//
// The bounds are the key buffers of the range descriptors (kinds 2 and 3),
// filled from KeyTexts. A bound given with fewer values than there are range
// fields compares only the leading fields it has values for, so a bound of no
// values admits every record. Their texts are kept too: a reload replaces the
// store's field descriptors, and the bounds are filled again from them.
#include <algorithm>

#include "base/errors.h"
#include "base/messages.h"
#include "data/data_source.h"
#include "data/field_names.h"
#include "dataset/ezivi_ravazez.h"
#include "store/field_compare.h"

namespace ruduv {

std::unique_ptr<TRuduvMasterLink> VEziviRavazez::MakeMasterLink() {
  auto link = std::make_unique<TRuduvMasterLink>(*this);
  link->OnMasterChange = [this] { FollowMaster(); };
  link->OnMasterDisable = [this] {
    if (Active()) DropRangeBounds();
  };
  return link;
}

bool VEziviRavazez::InRange(const TRecordEntry& entry) const {
  if (!rangeActive_) return true;
  const TKeyDescriptor& start = *keys_[kkRangeStart];
  const TKeyDescriptor& end = *keys_[kkRangeEnd];
  return CompareKeys(entry.data, start.KeyBuffer(), start.storeFields, start.comparedCount) >= 0 &&
         CompareKeys(entry.data, end.KeyBuffer(), end.storeFields, end.comparedCount) <= 0;
}

bool VEziviRavazez::RangeCandidates(std::vector<uint32_t>& positions) {
  if (!rangeActive_) return false;
  const TKeyDescriptor& start = *keys_[kkRangeStart];
  const TKeyDescriptor& end = *keys_[kkRangeEnd];
  return rangeIndex_.Candidates(*Store(), start.storeFields, start.KeyBuffer(),
                                start.comparedCount, end.KeyBuffer(), end.comparedCount,
                                positions);
}

// --- Bounds ----------------------------------------------------------------------------

void VEziviRavazez::FillRangeBounds(std::string_view startKeyText, std::string_view endKeyText) {
  std::string texts[] = {std::string(startKeyText), std::string(endKeyText)};
  const TKeyKind kinds[] = {kkRangeStart, kkRangeEnd};
  for (int i = 0; i < 2; ++i) {
    TKeyDescriptor& bound = Key(kinds[i]);
    BuildKeyDescriptor(bound, rangeFieldNames_);
    bound.comparedCount = std::min(bound.comparedCount, bound.SetKeyText(texts[i]));
  }
  rangeStartText_ = std::move(texts[0]);
  rangeEndText_ = std::move(texts[1]);
}

void VEziviRavazez::ResetRangeBounds() {
  // Empty bounds over every range field: an empty value for each.
  const std::string empty(SplitFieldNames(rangeFieldNames_).size(), '\t');
  FillRangeBounds(empty, empty);
}

void VEziviRavazez::PrepareRange(bool opening) {
  if (opening) {
    rangeActive_ = false;
    ResetRangeBounds();
  } else {
    FillRangeBounds(rangeStartText_, rangeEndText_);
  }
  if (LinkedToMaster()) ApplyMasterValues();
}

void VEziviRavazez::setRangeFieldNames(std::string value) {
  rangeFieldNames_ = std::move(value);
  if (keys_[kkRangeStart] == nullptr) return;
  ResetRangeBounds();
  if (LinkedToMaster()) ApplyMasterValues();
}

void VEziviRavazez::SetRangeBounds(std::string_view startKeyText, std::string_view endKeyText) {
  // A closed dataset has no bounds to fill; they are made at the next open.
  if (Store() == nullptr || keys_[kkRangeStart] == nullptr) return;
  FillRangeBounds(startKeyText, endKeyText);
  ApplyRangeBounds();
}

void VEziviRavazez::ApplyRangeBounds() {
  if (Store() == nullptr) RaiseError(Name(), msg::kClosedDataset);
  if (opened_) CheckBrowseMode();
  rangeActive_ = true;
  if (!opened_) return;
  RebuildVisibleList(false);
  First();
}

void VEziviRavazez::DropRangeBounds() {
  if (Store() == nullptr) RaiseError(Name(), msg::kClosedDataset);
  if (opened_) CheckBrowseMode();
  rangeActive_ = false;
  if (opened_) RebuildVisibleList(true);
}

// --- The master link -----------------------------------------------------------------------

void VEziviRavazez::setMasterSource(TDataSource* source) {
  if (source != nullptr && IsLinkedTo(source)) RaiseError(Name(), msg::kCircularDataLink);
  masterLink_->setDataSource(source);
  if (source != nullptr && dynamic_cast<VEziviRavazez*>(source->DataSet()) == nullptr)
    RaiseError(Name(), msg::kMasterNotEngineDataset);
}

std::vector<std::pair<TField*, Variant>> VEziviRavazez::MasterLinkValues() {
  std::vector<std::pair<TField*, Variant>> values;
  if (!LinkedToMaster()) return values;
  const std::vector<TField*> rangeFields = GetFieldList(rangeFieldNames_);
  const std::vector<TField*>& masterFields = masterLink_->Fields();
  for (size_t i = 0; i < rangeFields.size() && i < masterFields.size(); ++i)
    values.emplace_back(rangeFields[i], masterFields[i]->Value());
  return values;
}

bool VEziviRavazez::LinkedToMaster() const {
  return masterLink_->Active() && !masterLink_->Fields().empty();
}

void VEziviRavazez::FollowMaster() {
  if (!Active()) return;
  CheckBrowseMode();
  ApplyMasterValues();
}

void VEziviRavazez::ApplyMasterValues() {
  const std::string values = KeyText(masterLink_->Fields());
  SetRangeBounds(values, values);
}

}  // namespace ruduv
