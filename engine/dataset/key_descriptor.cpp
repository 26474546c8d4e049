#include "dataset/key_descriptor.h"

#include <cstring>

namespace ruduv {

KeyDescriptor::KeyDescriptor(const TRuduvCursor& store, Kind kind)
    : store_(store), keyBuffer_(store.NewRecordData()), kind_(kind) {}

KeyDescriptor::~KeyDescriptor() {
  store_.DeleteRecordData(keyBuffer_);
}

void KeyDescriptor::Clear() {
  store_.FreeRecordData(keyBuffer_);
  std::memset(keyBuffer_, 0, static_cast<size_t>(store_.RecordSize()));
  storeFields.clear();
  datasetFields.clear();
  comparedCount = 0;
}

}  // namespace ruduv
