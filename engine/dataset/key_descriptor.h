// TKeyDescriptor: a list of key fields with a buffer of key values in the
// record store's record layout. A dataset keeps four while it is open: the
// index order (kind 0), the search key (kind 1) and the range bounds (kinds 2
// and 3).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_store.h"

namespace ruduv {

class TField;

enum TKeyKind : uint8_t { kkIndex = 0, kkSearch = 1, kkRangeStart = 2, kkRangeEnd = 3 };

class TKeyDescriptor {
 public:
  // A zero-filled key buffer of the store's record size. The store must
  // outlive the descriptor with its field descriptors unchanged.
  TKeyDescriptor(const TRuduvCursor& store, TKeyKind kind);
  ~TKeyDescriptor();
  TKeyDescriptor(const TKeyDescriptor&) = delete;
  TKeyDescriptor& operator=(const TKeyDescriptor&) = delete;

  // Releases the key values and empties both field lists.
  void Clear();

  TKeyKind Kind() const { return kind_; }
  uint8_t* KeyBuffer() const { return keyBuffer_; }

  // Stores the text of a key value into the slot of key field `index` (the
  // text-to-value conversion of key texts: a text that does not read as the
  // field's type stores its zero value).
  void SetValueText(size_t index, std::string_view text);
  // Stores the values of a KeyText into the key fields in order: each value
  // runs to the next TAB or to the end of the text, and an empty one leaves
  // its slot zero. Stops when the text or the fields run out, and returns how
  // many fields it reached.
  int SetKeyText(std::string_view keyText);

  // The store's descriptors of the key fields, and the dataset's fields of the
  // same names, in the same order (not owned).
  std::vector<TRuduvField*> storeFields;
  std::vector<TField*> datasetFields;
  // How many leading fields a key comparison uses.
  int32_t comparedCount = 0;

 private:
  const TRuduvCursor& store_;
  uint8_t* keyBuffer_;
  TKeyKind kind_;
};

// Key values as one text: the text of each field's value, each followed by a
// TAB. It remembers a record across a reload and carries range bounds.
std::string KeyText(const std::vector<TField*>& fields);

}  // namespace ruduv
