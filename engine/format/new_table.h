// The table stream of a new, empty table built from field definitions: a plain
// header with no records and a description section of one entry per
// definition, "XXX." + name (blanks as "_") + " " + letter [+ String size].
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/field_def.h"

namespace ruduv {

// The qualifier of every description entry this engine writes.
inline constexpr const char* kQualifier = "XXX";
inline constexpr uint8_t kEntrySeparator = 0x12;
inline constexpr uint8_t kSectionEnd = 0x14;

// The description entry of one field, without its separator.
std::string DescriptionEntry(const std::string& name, TFieldType type, int declaredSize);

std::vector<uint8_t> BuildNewTableStream(const std::vector<TFieldDef>& definitions);

}  // namespace ruduv
