/*
 * Reads the field values of the dataset's visible records, one selected record at a time. Column
 * resolves a field to its descriptor, offset and size once. Select points at a record's data and
 * prefetches records further on, including the characters of text columns named by ReadAhead. Read
 * and Text hand out values through the shared stored-value reading, and give null until Select has
 * been called.
 */
#include "dataset/visible_records.h"

#include <algorithm>
#include <cstring>

#include "data/field.h"
#include "dataset/ezivi_ravazez.h"
#include "dataset/stored_value.h"
#include "store/record_data.h"
#include "store/record_store.h"

namespace ruduv {

bool TVisibleRecords::TColumn::IsText() const {
  return descriptor_ != nullptr &&
         (descriptor_->type == TFieldType::String || descriptor_->type == TFieldType::SmallStr);
}

TVisibleRecords::TVisibleRecords(const VEziviRavazez& dataSet)
    : dataSet_(dataSet), entries_(dataSet.VisibleList()) {}

TVisibleRecords::TColumn TVisibleRecords::Column(const TField* field) const {
  TColumn column;
  const TRuduvCursor* store = dataSet_.Store();
  // A field of another dataset, a dataset without a store, or a field number of zero or less
  // yields a column with no descriptor, which Read and Text treat as null.
  if (field == nullptr || store == nullptr || field->DataSet() != &dataSet_ ||
      field->FieldNo() <= 0)
    return column;
  // Field numbers count from 1, the store's descriptors from 0.
  const TRuduvField* descriptor = store->FieldAt(field->FieldNo() - 1);
  if (descriptor == nullptr) return column;
  column.descriptor_ = descriptor;
  column.dataSize_ = static_cast<size_t>(field->DataSize());
  column.offset_ = static_cast<uint32_t>(descriptor->offset);
  // Never more than the field's own buffer holds.
  column.size_ = static_cast<uint32_t>(std::min<size_t>(descriptor->slotSize, column.dataSize_));
  // As CopyStoredValue reads them.
  switch (descriptor->type) {
    case TFieldType::Date:
    case TFieldType::DateTime:
      column.kind_ = TColumn::ckZeroIsNull;
      break;
    case TFieldType::SmallStr:
    case TFieldType::String:
      break;
    default:
      // BLOB types keep the default kind, as the text types do.
      if (!IsBlobType(descriptor->type)) column.kind_ = TColumn::ckNumber;
  }
  return column;
}

void TVisibleRecords::Select(int index) {
  const auto at = static_cast<size_t>(index);
  // There is no range check: the index must lie within the visible list.
  data_ = entries_[at]->data;
  // As a row view does: the entry first, then its values once it is there,
  // then the text its values point to.
  constexpr size_t kAhead = 16;
  // The prefetches work at three distances: 48 entries ahead the entry, 32 ahead its data, and 16
  // ahead the text of each read-ahead column.
  if (at + 3 * kAhead < entries_.size()) __builtin_prefetch(entries_[at + 3 * kAhead]);
  if (at + 2 * kAhead < entries_.size()) __builtin_prefetch(entries_[at + 2 * kAhead]->data);
  if (readAheadCount_ == 0 || at + kAhead >= entries_.size()) return;
  const uint8_t* ahead = entries_[at + kAhead]->data;
  for (size_t i = 0; i < readAheadCount_; ++i)
    __builtin_prefetch(StoredChars(*readAhead_[i], ahead));
}

void TVisibleRecords::ReadAhead(const TColumn& column) {
  // Only text columns are kept, up to kMostReadAhead of them; other columns are ignored.
  if (column.IsText() && readAheadCount_ < kMostReadAhead)
    readAhead_[readAheadCount_++] = column.descriptor_;
}

bool TVisibleRecords::Read(const TColumn& column, void* buffer) const {
  auto* out = static_cast<uint8_t*>(buffer);
  // The buffer is cleared first, so a null value leaves zeros and CopyStoredValue can rely on a
  // cleared buffer for the text terminator.
  if (out != nullptr) std::memset(out, 0, column.dataSize_);
  if (column.descriptor_ == nullptr || data_ == nullptr) return false;
  return CopyStoredValue(*column.descriptor_, column.dataSize_, data_, out);
}

std::string_view TVisibleRecords::Text(const TColumn& column) const {
  // Empty before any Select and for a column that is not text.
  if (!column.IsText() || data_ == nullptr) return {};
  return StoredTextValue(*column.descriptor_, column.dataSize_, data_);
}

}  // namespace ruduv
