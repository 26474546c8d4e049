// VEziviRavazez: locate, look-up and find record over the visible list, the
// key search they share with the refresh, and the refresh relocation.
//
// Locate and look-up search in one of two ways:
//   no options     the key values go into the search key's buffer in the
//                  fields' stored forms (the text of each value, read by the
//                  text-to-value conversion), and records are compared with it
//                  by CompareKeys: nothing is converted per record. Binary
//                  when BinarySearchAllowed says the order permits it.
//   partial key,   text key fields with text values: each record's stored
//   ignoring case  texts are compared with the key texts, upper-cased as the
//                  locale does when ignoring case, without a copy; other
//                  fields or values: each record's key fields are read as
//                  variants (in the filter state) and compared with them.
// Both stop at the first match in visible-list order.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/scope_exit.h"
#include "data/field.h"
#include "dataset/ezivi_ravazez.h"
#include "locale/ascii_case.h"
#include "locale/locale.h"
#include "locale/text_search.h"
#include "store/field_compare.h"

namespace ruduv {
namespace {

bool IsNullOrEmpty(const Variant& value) {
  return value.IsNull() || value.IsEmpty();
}

// Whether a record's text `fieldText` matches the key text under the options.
bool TextMatches(std::string fieldText, std::string keyText, bool caseInsensitive, bool partial) {
  if (caseInsensitive) {
    fieldText = CurrentLocale().UpperText(fieldText);
    keyText = CurrentLocale().UpperText(keyText);
  }
  return partial ? fieldText.starts_with(keyText) : fieldText == keyText;
}

// A key field's text in a record, as the field reads it: cut to the declared
// size and to the field's size; none for a null value.
struct StoredText {
  const TRuduvField* descriptor;
  size_t limit;
  bool Read(const uint8_t* data, std::string_view& text) const {
    const char* chars = StoredChars(*descriptor, data);
    if (chars == nullptr) return false;
    text = std::string_view(chars, strnlen(chars, limit));
    return true;
  }
};

// Locate's options over text fields and text values: the first position whose
// stored texts match the key texts, whole or at their start, with or without
// regard to case; -1 when none does. False when a key field or value is not a
// text: the variants decide then.
bool ScanKeyTexts(const std::vector<TRecordEntry*>& visible, const TKeyDescriptor& key,
                  const Variant& keyValues, bool caseInsensitive, bool partial, int& found) {
  std::vector<StoredText> fields;
  std::vector<TTextFinder> finders;
  std::vector<size_t> lengths;
  for (size_t i = 0; i < key.datasetFields.size(); ++i) {
    const TField& field = *key.datasetFields[i];
    const TRuduvField* descriptor = key.storeFields[i];
    // A missing value is an error only where a record gets that far.
    if (keyValues.IsArray() && static_cast<int>(i) > keyValues.HighBound()) return false;
    const Variant& value = keyValues.IsArray() ? keyValues[static_cast<int>(i)] : keyValues;
    if (field.DataType() != TDataType::String || value.Type() != varString) return false;
    if (descriptor->type != TFieldType::String && descriptor->type != TFieldType::SmallStr)
      return false;
    const auto limit = static_cast<size_t>(std::min<int>(descriptor->declaredSize, field.Size()));
    fields.push_back({descriptor, limit});
    const std::string text = value.ToString();
    finders.emplace_back(text, caseInsensitive);
    lengths.push_back(text.size());
  }
  found = -1;
  std::string_view text;
  for (size_t position = 0; position < visible.size() && found < 0; ++position) {
    const uint8_t* data = visible[position]->data;
    bool matches = true;
    for (size_t i = 0; i < fields.size() && matches; ++i)
      matches = fields[i].Read(data, text) && (partial || text.size() == lengths[i]) &&
                finders[i].IsPrefixOf(text);
    if (matches) found = static_cast<int>(position);
  }
  return true;
}

}  // namespace

// --- The key search -----------------------------------------------------------------

bool VEziviRavazez::BinarySearchAllowed(std::string_view keyFields,
                                        std::string_view indexFieldNames, TRuduvSortOptions options,
                                        bool viewSorted) {
  if (!viewSorted || options.Contains(vsoCaseInsensitive)) return false;
  if (keyFields.size() > indexFieldNames.size() ||
      !EqualsAsciiIgnoringCase(keyFields, indexFieldNames.substr(0, keyFields.size())))
    return false;
  return keyFields.size() == indexFieldNames.size() || indexFieldNames[keyFields.size()] == ';';
}

bool VEziviRavazez::KeySearchMayBeBinary(std::string_view keyFields) const {
  // A list sorted before the index order failed to build is in no order the
  // index names: only an index that built counts as sorting the list.
  const bool sorted = list_.Sorted() && !keys_[kkIndex]->storeFields.empty();
  return BinarySearchAllowed(keyFields, indexFieldNames_, sortOptions_, sorted);
}

int VEziviRavazez::SearchKey(int start, bool binaryAllowed) const {
  const TKeyDescriptor& key = *keys_[kkSearch];
  const int count = static_cast<int>(list_.Size());
  const auto data = [this](int position) { return list_.At(static_cast<size_t>(position))->data; };
  if (!binaryAllowed) {
    for (int position = start; position < count; ++position)
      if (CompareKeys(key.KeyBuffer(), data(position), key.storeFields, key.comparedCount) == 0)
        return position;
    return -1;
  }
  // Records equal to the key form one run of the list; the search closes in
  // on its first position.
  const bool descending = sortOptions_.Contains(vsoDescendSort);
  int low = start;
  int high = count - 1;
  int found = -1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int r = CompareKeys(data(mid), key.KeyBuffer(), key.storeFields, key.comparedCount);
    if (descending ? r > 0 : r < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (r == 0) found = mid;
    }
  }
  return found;
}

// --- Locate and look-up ----------------------------------------------------------------

bool VEziviRavazez::LocateRecord(std::string_view keyFields, const Variant& keyValues,
                                 TLocateOptions options) {
  CheckBrowseMode();
  CursorPosChanged();
  if (list_.Empty() || keyFields.empty() || IsNullOrEmpty(keyValues)) return false;
  TKeyDescriptor& key = Key(kkSearch);
  BuildKeyDescriptor(key, keyFields);
  int found = -1;
  if (options == 0) {
    // Key fields without a value keep the zero value of their type, and are
    // compared as such.
    if (keyValues.IsArray()) {
      const int last =
          std::min(keyValues.HighBound(), static_cast<int>(key.storeFields.size()) - 1);
      for (int i = 0; i <= last; ++i)
        if (!IsNullOrEmpty(keyValues[i]))
          key.SetValueText(static_cast<size_t>(i), keyValues[i].ToString());
    } else {
      key.SetValueText(0, keyValues.ToString());
    }
    found = SearchKey(0, KeySearchMayBeBinary(keyFields));
  } else {
    found = ScanKeyValues(keyValues, options);
  }
  if (found < 0) return false;
  currentIndex_ = found;
  return true;
}

int VEziviRavazez::ScanKeyValues(const Variant& keyValues, TLocateOptions options) {
  const TKeyDescriptor& key = Key(kkSearch);
  const bool caseInsensitive = (options & loCaseInsensitive) != 0;
  const bool partial = (options & loPartialKey) != 0;
  int found = -1;
  if (ScanKeyTexts(list_.Entries(), key, keyValues, caseInsensitive, partial, found)) return found;
  TTempState filtering(*this, dsFilter);
  const TScopeExit leave([this] { filter_.setEntryUnderTest(nullptr); });
  const int count = static_cast<int>(list_.Size());
  for (int position = 0; position < count; ++position) {
    filter_.setEntryUnderTest(list_.At(static_cast<size_t>(position)));
    bool matches = true;
    for (size_t i = 0; i < key.datasetFields.size() && matches; ++i) {
      const TField& field = *key.datasetFields[i];
      // A single value stands for every key field.
      const Variant& keyValue = keyValues.IsArray() ? keyValues[static_cast<int>(i)] : keyValues;
      const Variant fieldValue = field.Value();
      if (fieldValue.IsNull() || keyValue.IsNull()) {
        matches = false;
        break;
      }
      const Variant value = fieldValue.ConvertTo(keyValue.Type());
      // The options apply to text fields only.
      if (field.DataType() == TDataType::String)
        matches = TextMatches(value.ToString(), keyValue.ToString(), caseInsensitive, partial);
      else
        matches = value == keyValue;
    }
    if (matches) return position;
  }
  return -1;
}

bool VEziviRavazez::Locate(std::string_view keyFields, const Variant& keyValues,
                           TLocateOptions options) {
  CheckActive();
  DoBeforeScroll();
  if (!LocateRecord(keyFields, keyValues, options)) return false;
  Resync(rmExact | rmCenter);
  DoAfterScroll();
  return true;
}

Variant VEziviRavazez::Lookup(std::string_view keyFields, const Variant& keyValues,
                              std::string_view resultFields) {
  CheckActive();
  const int remembered = currentIndex_;
  const TScopeExit restore([this, remembered] { currentIndex_ = remembered; });
  if (!LocateRecord(keyFields, keyValues, 0)) return Variant::Null();
  // The record found goes into the scratch buffer, which gets its calculated
  // fields; the result is read from there, out of sight of the controls.
  GetRecord(TempBuffer(), gmCurrent, false);
  const TRecordBuffer calcBuffer = CalcBuffer();
  const TScopeExit restoreCalc([this, calcBuffer] { setCalcBuffer(calcBuffer); });
  setCalcBuffer(TempBuffer());
  TTempState calculating(*this, dsCalcFields);
  return FieldValues(resultFields);
}

// --- Find record -------------------------------------------------------------------------

bool VEziviRavazez::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  setFound(false);
  UpdateCursorPos();
  CursorPosChanged();
  if (Filtered()) {
    // Only records that pass are visible, so the ordinary navigation finds
    // them. A restart reports found when it reached a record (the first or
    // the last, which are at the list's ends); a step when it moved.
    bool found = false;
    if (restart) {
      goForward ? First() : Last();
      found = RecordCount() > 0;
    } else {
      found = MoveBy(goForward ? 1 : -1) != 0;
    }
    if (found) {
      UpdateCursorPos();
      Resync(rmExact | rmCenter);
    }
    setFound(found);
  } else {
    PrepareFilterConditions();
    const TScopeExit release([this] { ReleaseFilterConditions(); });
    const int count = static_cast<int>(list_.Size());
    const int step = goForward ? 1 : -1;
    int position = restart ? (goForward ? 0 : count - 1) : currentIndex_ + step;
    int found = -1;
    {
      TTempState filtering(*this, dsFilter);
      const TScopeExit leave([this] { filter_.setEntryUnderTest(nullptr); });
      for (; position >= 0 && position < count; position += step) {
        TRecordEntry* entry = list_.At(static_cast<size_t>(position));
        filter_.setEntryUnderTest(entry);
        if (EntryPassesFilter(*entry)) {
          found = position;
          break;
        }
      }
    }
    if (found >= 0) {
      currentIndex_ = found;
      Resync(rmExact | rmCenter);
      setFound(true);
    }
  }
  if (Found()) DoAfterScroll();
  return Found();
}

// --- Refresh relocation ---------------------------------------------------------------------

std::string VEziviRavazez::CurrentKeyText() const {
  if (uniqueFieldNames_.empty() || IsEmpty()) return {};
  return KeyText(GetFieldList(uniqueFieldNames_));
}

void VEziviRavazez::RelocateByKeyText(std::string_view keyText) {
  if (keyText.empty()) return;
  TKeyDescriptor& key = Key(kkSearch);
  BuildKeyDescriptor(key, uniqueFieldNames_);
  key.SetKeyText(keyText);
  currentIndex_ = SearchKey(0, KeySearchMayBeBinary(uniqueFieldNames_));
}

}  // namespace ruduv
