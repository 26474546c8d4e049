// TRuduvField: one stored field of a table, as its description section entry
// declares it. The record store keeps them in entry order.
#pragma once

#include <cstdint>
#include <string>

#include "format/field_type.h"

namespace ruduv {

struct TRuduvField {
  std::string name;
  std::string qualifier;     // the part before the entry's "."; "XXX" when absent
  uint16_t slotSize = 0;     // bytes of the slot in a record data block
  int16_t declaredSize = 0;  // characters of SmallStr and String fields, else 0
  int32_t offset = 0;        // position of the slot in a record data block
  std::string reserved;      // always empty
  TFieldType type = TFieldType::Unknown;
  // 1 when the field compares as right-aligned. Loading sets it by type; every
  // key descriptor that names the field overwrites it with the bound dataset
  // field's alignment (0 left, 1 right, 2 centre).
  uint8_t rightAligned = 0;
};

}  // namespace ruduv
