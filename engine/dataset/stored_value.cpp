/*
 * Reads a field's value out of a record's data block by its descriptor. CopyStoredValue copies the
 * value into the caller's buffer and tells a null value from a present one. StoredTextValue hands
 * out text characters without copying them, and both cut text by TextLimit.
 */
#include "dataset/stored_value.h"

#include <algorithm>
#include <cstring>

#include "store/record_data.h"

namespace ruduv {

namespace {

// True when all `size` bytes are zero; a size of zero counts as all zero.
bool AllZero(const uint8_t* slot, size_t size) {
  return std::all_of(slot, slot + size, [](uint8_t b) { return b == 0; });
}

// Texts are cut to the declared size, and to the size of the field, which a
// persistent field may declare smaller.
size_t TextLimit(const TRuduvField& descriptor, size_t dataSize) {
  // One byte of dataSize stays free for the terminator that the caller's cleared buffer already
  // holds: declared size 20 and dataSize 11 give at most 10 characters.
  return std::min<size_t>(static_cast<size_t>(descriptor.declaredSize), dataSize - 1);
}

}  // namespace

bool CopyStoredValue(const TRuduvField& descriptor, size_t dataSize, const uint8_t* data,
                     uint8_t* out) {
  const uint8_t* slot = data + descriptor.offset;
  // A BLOB's bytes are not in the slot, so only whether it is empty is reported and nothing is
  // copied.
  if (IsBlobType(descriptor.type)) return !LoadBlob(slot).Empty();
  const size_t textLimit = TextLimit(descriptor, dataSize);
  if (descriptor.type == TFieldType::String) {
    const char* text = LoadText(slot);
    if (text == nullptr) return false;
    if (out != nullptr) std::memcpy(out, text, strnlen(text, textLimit));
    return true;
  }
  // Only these three types read a slot of zero bytes as null; a number of zero bytes is the value
  // zero.
  if (AllZero(slot, descriptor.slotSize)) {
    const TFieldType type = descriptor.type;
    if (type == TFieldType::SmallStr || type == TFieldType::Date || type == TFieldType::DateTime)
      return false;
  }
  // Types other than SmallStr copy the slot, but never more than dataSize bytes.
  if (out != nullptr) {
    if (descriptor.type == TFieldType::SmallStr)
      std::memcpy(out, slot, strnlen(reinterpret_cast<const char*>(slot), textLimit));
    else
      std::memcpy(out, slot, std::min<size_t>(descriptor.slotSize, dataSize));
  }
  return true;
}

std::string_view StoredTextValue(const TRuduvField& descriptor, size_t dataSize,
                                 const uint8_t* data) {
  const char* chars = StoredChars(descriptor, data);
  if (chars == nullptr) return {};
  return {chars, strnlen(chars, TextLimit(descriptor, dataSize))};
}

}  // namespace ruduv
