/*
 * Keeps a key buffer allocated from the store and fills its field slots from key texts; KeyText
 * produces the TAB-ended form that SetKeyText reads back.
 */
#include "dataset/key_descriptor.h"

#include <algorithm>
#include <cstring>

#include "data/field.h"
#include "expr/text_conversion.h"

namespace ruduv {

TKeyDescriptor::TKeyDescriptor(const TRuduvCursor& store, TKeyKind kind)
    : store_(store), keyBuffer_(store.NewRecordData()), kind_(kind) {}

TKeyDescriptor::~TKeyDescriptor() {
  store_.DeleteRecordData(keyBuffer_);
}

void TKeyDescriptor::Clear() {
  // The buffer's values are freed before it is zeroed, so the next key starts from zero slots.
  store_.FreeRecordData(keyBuffer_);
  std::memset(keyBuffer_, 0, static_cast<size_t>(store_.RecordSize()));
  storeFields.clear();
  datasetFields.clear();
  comparedCount = 0;
}

void TKeyDescriptor::SetValueText(size_t index, std::string_view text) {
  const TRuduvField& field = *storeFields[index];
  TextToFieldValue(keyBuffer_ + field.offset, text, field, store_);
}

int TKeyDescriptor::SetKeyText(std::string_view keyText) {
  size_t reached = 0;
  while (reached < storeFields.size() && !keyText.empty()) {
    // Example: "5\t\tx" sets field 0 from "5", field 1 from an empty text and field 2 from "x",
    // returning 3; a trailing TAB adds no field.
    const size_t tab = std::min(keyText.find('\t'), keyText.size());
    SetValueText(reached++, keyText.substr(0, tab));
    keyText.remove_prefix(std::min(tab + 1, keyText.size()));
  }
  return static_cast<int>(reached);
}

std::string KeyText(const std::vector<TField*>& fields) {
  std::string text;
  for (const TField* field : fields) {
    text += field->AsString();
    text += '\t';
  }
  return text;
}

}  // namespace ruduv
